#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class Connection;

// Checks the server-written trail of a register (iktato_nyom): its triggers, the hash
// chain, its head, and that the documents, attachments and copy recipients hold what
// the trail says they hold.
namespace TrailVerifier {

struct Head
{
    qint64 count = 0;
    QString hash;
};

// "COUNT:HASH"; false when the text is not of that form.
bool parseHead(const QString &text, Head &head);
QString headText(const Head &head);

// A head kept outside the server, and where it was kept ("file:line", "--head").
struct KnownHead
{
    Head head;
    QString source;
};

enum class Status
{
    Whole,
    Broken,
    CannotCheck // no rights to see what must be checked
};

struct Result
{
    bool ok = false;
    Status status = Status::Broken;
    QString problem; // the first break, in words; empty when ok
    Head head;       // the chain's head when ok
};

// stage: a few words of what is being read; done and total in trail rows (total 0 when unknown).
using ProgressFn = std::function<void(const QString &stage, qint64 done, qint64 total)>;

struct Options
{
    QList<KnownHead> heads; // each must lie on the chain
    ProgressFn progress;
    bool triggers = true; // the trail's triggers must be as server/trail.sql creates them
};

// trail and rows are two connections to the register: the trail and the tables are read
// side by side, one key after the other, so nothing is held for the whole register; the
// chain is read in slices, each one short statement.
Result verify(Connection &trail, Connection &rows, const Options &options);
// With an expected head, the chain's row at that count must carry that hash.
Result verify(Connection &trail, Connection &rows, const Head *expected = nullptr);

// The SQL expression of a trail row's hash over its columns; the triggers compute the
// same over the values they write.
QString hashExpression();

// What is wrong with the trail's triggers: one missing, or not with the body, timing,
// event and table server/trail.sql gives it, or not all of one definer, or that definer
// one of the workstations' own accounts. Empty when they are as they should be; status
// CannotCheck when the session sees none of them (it lacks the TRIGGER privilege).
QString triggerProblem(Connection &c, Status *status = nullptr);

} // namespace TrailVerifier
