#pragma once

#include <QFile>
#include <QString>

class QFileDevice;

// Files that may hold register data or passwords (backups, exports, SQL files, the
// local configuration, the log): readable by their owner only, and written beside
// the target and moved over it once complete, so a failed run never leaves a cut file
// under the chosen name. In a folder other accounts may write, a name can be a link
// planted there: nothing here writes through one.
namespace PrivateFile {

// Restricts an open or closed file to its owner (read and write); false on failure.
bool restrict(QFileDevice &file);
bool restrict(const QString &path);

// A new file beside the target, under a name of its own, created afresh (never an
// existing file or link) and readable by its owner only; commit() renames it over
// the target. The rename replaces the target's name itself: a link there is
// replaced, not followed (QSaveFile would write to where the link points).
class SaveFile : public QFile
{
public:
    explicit SaveFile(const QString &target);
    ~SaveFile() override;

    // When the folder lets no new file be made, the target itself is written if it is
    // a plain file (not a link, one name only); a failure leaves it cut.
    void setDirectWriteFallback(bool enabled) { m_fallback = enabled; }

    // False with errorString() set.
    bool open();
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancelWriting();

private:
    bool openDirect();

    QString m_target;
    QString m_side; // empty when none was made (or it was moved or removed)
    bool m_fallback = false;
    bool m_direct = false;
};

// Opens the file to append to, creating it readable by its owner only. Refuses a link,
// a file with a second name (hard link) and a file another account owns, as any of
// them could hand what is written to someone else. False when it may not or cannot be opened.
bool openForAppend(QFile &file, const QString &path);

// Moves a finished file over the target, replacing it in one step; the reason when it fails.
QString replace(const QString &from, const QString &to);

// The bytes into the file through a SaveFile; the reason when it could not be written
// (the previous file is then left as it was).
QString writeAll(const QString &path, const QByteArray &bytes);

} // namespace PrivateFile
