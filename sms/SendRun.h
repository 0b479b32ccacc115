#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What the group window decides when it sends: the send table built from the checked grid rows,
// the counters the gateway is told per message, the LMS flags, how a result code ends a
// recipient, the send time offered after a log-in, and the texts the run ends with. No widgets.
namespace SendRun {

constexpr int kLmsPrice = 50;          // won per LMS, for the possible count
constexpr int kReconnectPauseMs = 100; // pause between closing and reopening the connection
constexpr int kListColumns = 11;       // the desk's list and typed rows
constexpr int kFileColumns = 5;        // spreadsheet and text files

// Sizes of the send table's fields, in characters: what the gateway takes per recipient.
constexpr int kNameChars = 10;
constexpr int kAreaDigits = 3;
constexpr int kMiddleDigits = 4;
constexpr int kLastDigits = 4;
constexpr int kSmsTextChars = 90;
constexpr int kLmsTextChars = 1000;

// The send date and time offered after a log-in: both taken from now + 0.02 day (28.8 minutes),
// so at 23:45 it is tomorrow 00:13, never a time already past.
QDateTime DefaultSendMoment(const QDateTime &now);
QString TimeBoxText(const QDateTime &moment); // "hh:mm", 24-hour clock
QString DateArg(const QDate &date);            // "yyyyMMdd"
QString TimeArg(const QString &timeBox);       // the box without ":", then "00"
// The LMS send moment as the MMS library takes it: one text, DateArg followed by TimeArg.
QString DateTimeArg(const QDate &date, const QString &timeBox);
// Whether the time box holds a whole time of day, "hh:mm" from 00:00 to 23:59: only then do
// TimeArg and DateTimeArg give the gateway the six and fourteen digits it reads.
bool IsSendTime(const QString &timeBox);
// What the user is told of a time that is none, given as the box shows it ("7_:30"): what was
// typed, without the mask's blanks, and how a time is typed ("07:30").
QString NotATimeMessage(const QString &shown);

// Messages the balance still pays for (truncated); nothing when the divisor is below 1.
std::optional<qint64> PossibleCount(qint64 balance, qint64 divisor);

// One row of the recipient grid as the send table reads it: row 1 is the first data row.
struct GridRow
{
    int row = 0;
    bool checked = false;
    QStringList cells; // every column; column 1 (the check box) carries no text
};

// One record of the send table.
struct Recipient
{
    int num = 0; // grid row
    QString name;
    QString hp1, hp2, hp3;
    QString phone; // the three parts joined
    QString message;
    bool operator==(const Recipient &) const = default;
};

// A grid row the fill left out: its result cell gets the text and its check box is cleared.
struct RowMark
{
    int row = 0;
    QString text; // "중복" or "불가"
    bool operator==(const RowMark &) const = default;
};

struct Fill
{
    QList<Recipient> recipients;
    QList<RowMark> marks; // also when the fill failed: the rows marked before it stopped
    QString error;        // set when nothing may be sent
    bool ok() const { return error.isEmpty(); }
    int count() const { return ok() ? int(recipients.size()) : -1; }
};

extern const QString kDuplicate; // "중복"
extern const QString kRefused;   // "불가"

// The checked rows in grid order with the placeholders filled per recipient. In an SMS run a
// filled message over 90 bytes stops the whole fill. A second row with a number already taken
// is marked "중복"; in the 5-column layout a number that is no telephone number is marked "불가",
// and so is a row without a name in either layout (the gateway needs one). A number part longer
// than its field is marked "불가" too: cut, it would reach another number. Names and messages are
// cut to their fields' sizes. Any other column count is refused.
Fill FillSendTable(const QList<GridRow> &rows, int columns, const QString &message, bool sms);

// Counters told to the gateway with each message: C messages announced for this connection,
// s the sequence in it (from 1), i the index in the run (from 1), k the messages of earlier
// connections.
struct Counters
{
    explicit Counters(int total) : N(total), C(total) {}
    int N;
    int C;
    int s = 1;
    int i = 1;
    int k = 0;
    int current() const { return k + s; } // the "발송" counter after a message went out
    void sent()
    {
        ++s;
        ++i;
    }
    // After a failed recipient the connection is reopened for the rest.
    void reconnected()
    {
        C = N - i;
        k += s;
        s = 1;
        ++i;
    }
};

// The first and last flags of an LMS message on its connection.
struct LmsFlags
{
    int first = 0;
    int last = 0;
    bool operator==(const LmsFlags &) const = default;
};
LmsFlags FlagsFor(int C, int s);

// How a result ends a recipient.
enum class Outcome { Sent, RecipientFailed, Stop };
Outcome SmsOutcome(int32_t code);   // 1, 79 sent; 0, 11, 78, 80, 90 this recipient; else stop
Outcome MmsOutcome(int32_t result); // 1 sent; 80, 90 this recipient; else stop
QString FailedCellText(int32_t code); // "거부" for 90, "실패" otherwise

// The question after a failed recipient.
QString ContinueQuestion(const QString &resultText);

extern const QString kSent;           // "성공"
extern const QString kFailed;         // "실패"
extern const QString kDoneText;       // "전송 요청 완료"
extern const QString kStoppedText;    // "전송 요청이 중단 되었습니다."
extern const QString kStoppedCaption; // "전송 중단"

// The three ways a run can end.
enum class End {
    Completed, // every record was tried
    BrokenOff, // the user or the gateway stopped it: the connection is closed, the user is told
    AtOnce,    // the connection could not be handled: no close call and no closing message
};
// The closing message of a run that ended this way (empty for AtOnce) and its caption.
QString EndText(End end);
QString EndCaption(End end);

} // namespace SendRun
