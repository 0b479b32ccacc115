#pragma once
#include <QImage>
#include <QString>

// The single-message window's rules, without widgets: which kind a message goes as, the checks
// before sending, and what a picture must be to go with an MMS.
namespace SingleSend {

enum class Kind { Sms, Lms, Mms };
// More than 90 bytes, or any picture, leaves the SMS kind; a picture makes it an MMS.
Kind KindFor(int messageBytes, bool hasPicture);

struct Input
{
    QString message, custName, custTel1, custTel2, custTel3;
    QString userId, userName, senderTel1, senderTel2, senderTel3;
};
// The message of the first check that fails, in the order the window checks; empty when all pass.
QString FirstInputError(const Input &in);

// A picture goes with an MMS only when it is a real JPEG (by its content, not its name) of at
// most 20,000 bytes and at most 176 x 144 pixels.
constexpr qint64 kPictureMaxBytes = 20000;
constexpr int kPictureMaxWidth = 176;
constexpr int kPictureMaxHeight = 144;

bool ImageFileFits(const QString &path); // exists, can be read, below 20,001 bytes
bool IsJpeg(const QString &path);        // by the file's content
bool ImageSizeFits(const QString &path); // a JPEG of at most 176 x 144
// The picture, when the file holds a JPEG; a null image otherwise.
QImage LoadJpeg(const QString &path);

} // namespace SingleSend
