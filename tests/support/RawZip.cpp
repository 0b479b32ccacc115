#include "RawZip.h"
#include <QFile>
#include <zip.h>

namespace TestSupport {

QString rawZip(const QString &path, const QList<RawEntry> &entries)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return {};
    for (const auto &e : entries) {
        // libzip reads the buffers at close: entries outlives it.
        zip_source_t *src = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t i = zip_file_add(z, e.name.constData(), src, ZIP_FL_ENC_RAW);
        if (i >= 0 && e.unixMode)
            zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(e.unixMode) << 16);
    }
    zip_close(z);
    return path;
}

} // namespace TestSupport
