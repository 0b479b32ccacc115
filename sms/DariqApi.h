#pragma once
// The gateway's two libraries as this program calls them (the SMS library and the MMS library).
// Plain C calling convention, every result a 32-bit integer. A texts are zero-terminated in the
// Korean code page (949); W texts are zero-terminated UTF-16LE; out values point to 32-bit
// integers. This header is the whole contract: anything that exports these names with these
// types can stand in for the real libraries.
#include <cstdint>

extern "C" {

// --- SMS library ---
typedef int32_t (*TUserCashCheck)(const char *userId, const char *clientCode, int32_t zero,
                                  int32_t *balance, int32_t *unitPrice);
// userName receives up to 32 bytes, tel1..tel3 up to 10 bytes each.
typedef int32_t (*TUserLogin)(const char *userId, const char *password, char *userName, char *tel1,
                              char *tel2, char *tel3, int32_t *balance, int32_t *unitPrice);
typedef int32_t (*TSMSConnect)(int32_t *connection);
typedef int32_t (*TSMSSend)(int32_t connection, int32_t messagesInConnection, int32_t sequence,
                            int32_t indexInRun, const char *userId, const char *userName,
                            const char *clientCode, const char *systemName, const char *recvTel1,
                            const char *recvTel2, const char *recvTel3, const char *recvName,
                            const char *sendTel1, const char *sendTel2, const char *sendTel3,
                            const char *message, const char *sendDate, const char *sendTime,
                            int32_t *out1, int32_t *out2);
typedef int32_t (*TSMSUnitSend)(const char *userId, const char *userName, const char *clientCode,
                                const char *systemName, const char *sendTel1, const char *sendTel2,
                                const char *sendTel3, const char *recvName, const char *recvTel1,
                                const char *recvTel2, const char *recvTel3, const char *message,
                                const char *sendDate, const char *sendTime, int32_t one);
typedef int32_t (*TSMSClose)(int32_t connection);

// --- MMS library ---
typedef int32_t (*TMMSConnect)(int32_t *connection);
// Nine texts; the last is the send date and time as one text, "yyyymmdd" + "hhmm" + "00".
typedef int32_t (*TMMSSendDongbo)(int32_t connection, int32_t firstFlag, int32_t lastFlag,
                                  const char16_t *index6, const char16_t *kind, const char16_t *userId,
                                  const char16_t *clientCode, const char16_t *recvPhone,
                                  const char16_t *sendPhone, const char16_t *recvName,
                                  const char16_t *message, const char16_t *sendDateTime,
                                  int32_t zero1, int32_t zero2, int32_t zero3, int32_t *result);
typedef int32_t (*TMMSSend)(const char16_t *index5, const char16_t *kind, const char16_t *userId,
                            const char16_t *clientCode, const char16_t *recvPhone,
                            const char16_t *sendPhone, const char16_t *recvName,
                            const char16_t *message, const char16_t *sendDateTime,
                            const char16_t *imagePath, int32_t zero1, int32_t zero2, int32_t *result);
typedef int32_t (*TMMSClose)(int32_t connection, int32_t *result);

} // extern "C"
