#pragma once

#include "common/ui/Dialog.h"
#include "core/SessionUser.h"
#include "db/Connection.h"

#include <exception>
#include <optional>

class QLineEdit;
class QPushButton;

// frm_Login: asks for the login name and password and checks them on the
// server; the password can be changed from here too.
class LoginDialog : public Dialog
{
    Q_OBJECT
public:
    static constexpr QLatin1StringView ObjectName{"frm_Login"};
    // With a connection, the register uses personal accounts: the name and password
    // are the server account's and open that connection (aimed by params).
    explicit LoginDialog(QWidget *parent = nullptr, Connection *accountConnection = nullptr,
                         const ConnectionParams &params = {});

    // Shows the screen modally and gives back the user who logged in; nothing when
    // the user cancelled, after which the process should end. A failure other than
    // wrong credentials closes the screen and is thrown.
    static std::optional<SessionUser> login(QWidget *parent);
    // The same for personal accounts: on success the connection is open as the account.
    static std::optional<SessionUser> loginWithAccount(QWidget *parent, Connection &connection,
                                                       const ConnectionParams &params);

    // "OK" (also Ctrl+Enter): closes only when the credentials match.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool checkAndFillUser();
    bool logInWithAccount();
    void changePassword();
    // The new password typed twice alike; nothing when cancelled or they differ (shown).
    std::optional<QString> askNewPassword();
    template <typename F> void guarded(F work);

    QLineEdit *m_login;
    QLineEdit *m_password;
    Connection *m_accountConnection;
    ConnectionParams m_params;
    std::exception_ptr m_failure;
    std::optional<SessionUser> m_user;
};
