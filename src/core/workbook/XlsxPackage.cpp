/*
 * Serves the bytes of package parts by name, from a zip archive held in memory or from a plain
 * map, and turns relationship targets into the names used for those lookups. The archive source is
 * opened once and then read part by part: a part is located, its recorded size and encryption are
 * checked, and only then is it unpacked. The archive reads straight from the byte array stored
 * beside it, so the two must live and die together.
 */
#include "workbook/XlsxPackage.h"

#include "workbook/Limits.h"

#include <QStringList>
#include <QUrl>

#include <zip.h>

namespace fb::workbook {


ZipPartSource::~ZipPartSource()
{
    // Runs before m_bytes is destroyed, which matters because the archive still points into it. A
    // failed open() leaves m_archive null.
    if (m_archive)
        zip_discard(m_archive);
}

std::unique_ptr<ZipPartSource> ZipPartSource::open(QByteArray bytes, QString *detail)
{
    std::unique_ptr<ZipPartSource> source(new ZipPartSource);
    source->m_bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer; it stays owned by m_bytes, which must not change
    // while the archive is open.
    zip_source_t *zs = zip_source_buffer_create(source->m_bytes.constData(),
                                                static_cast<zip_uint64_t>(source->m_bytes.size()),
                                                0, &error);
    if (zs)
        source->m_archive = zip_open_from_source(zs, ZIP_RDONLY, &error);
    if (!source->m_archive) {
        *detail = QStringLiteral("不是有效的 zip 压缩包：%1").arg(QString::fromUtf8(zip_error_strerror(&error)));
        // A successful open hands zs over to the archive; after a failed one it still belongs to
        // this function.
        if (zs)
            zip_source_free(zs);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    return source;
}

XlsxPartSource::Status ZipPartSource::read(const QString &name, QByteArray *data, QString *detail)
{
    const QByteArray encoded = name.toUtf8();
    const zip_int64_t index = zip_name_locate(m_archive, encoded.constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return Status::Missing;
    const auto idx = static_cast<zip_uint64_t>(index);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_archive, idx, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        *detail = QStringLiteral("无法读取 %1").arg(name);
        return Status::Failed;
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
        return Status::Encrypted;
    // Refused rather than risking memory exhaustion on a zip bomb.
    if (st.size > zip_uint64_t(kMaxPartBytes))
        return Status::TooLarge;
    zip_file_t *file = zip_fopen_index(m_archive, idx, 0);
    // Encryption can also show up only when opening the entry, so these codes are reported as
    // Encrypted, not as damage.
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(m_archive));
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_ENCRNOTSUPP)
            return Status::Encrypted;
        *detail = QStringLiteral("无法读取 %1：%2").arg(name, QString::fromUtf8(zip_strerror(m_archive)));
        return Status::Failed;
    }
    data->resize(static_cast<qsizetype>(st.size));
    zip_uint64_t done = 0;
    bool ok = true;
    // zip_fread may return fewer bytes than asked for. An end or error before st.size bytes counts
    // as damage.
    while (done < st.size) {
        const zip_int64_t n = zip_fread(file, data->data() + done, st.size - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<zip_uint64_t>(n);
    }
    // Reading once more reaches the end, where libzip checks the CRC.
    char extra;
    if (ok && zip_fread(file, &extra, 1) != 0)
        ok = false;
    if (!ok)
        *detail = QStringLiteral("%1 的数据已损坏：%2").arg(name, QString::fromUtf8(zip_file_strerror(file)));
    zip_fclose(file);
    if (!ok) {
        data->clear();
        return Status::Failed;
    }
    return Status::Ok;
}

MapPartSource::MapPartSource(QHash<QString, QByteArray> parts)
{
    // Names that differ only in case collapse into one entry.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        m_parts.insert(it.key().toLower(), it.value());
}

XlsxPartSource::Status MapPartSource::read(const QString &name, QByteArray *data, QString *)
{
    const auto it = m_parts.constFind(name.toLower());
    if (it == m_parts.cend())
        return Status::Missing;
    *data = it.value();
    return Status::Ok;
}

QString resolvePartName(const QString &baseDir, const QString &target)
{
    QString t = QUrl::fromPercentEncoding(target.toUtf8());
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // With baseDir "xl", "../docProps/app.xml" joins to "xl/../docProps/app.xml" and ends as
    // "docProps/app.xml". An empty baseDir only adds a leading slash, which SkipEmptyParts drops.
    const QString joined = t.startsWith(QLatin1Char('/')) ? t : baseDir + QLatin1Char('/') + t;
    QStringList parts;
    for (const QString &segment : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        // A ".." at the package root has nothing to remove and is ignored.
        if (segment == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(segment);
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace fb::workbook
