/*
 * Builds the files that belong to one record and puts the set on disk. The builders collect bytes
 * in memory: arrivalRecordFiles makes the class lists and hands them to recordFiles, which derives
 * the paper names from the record's path. The resulting list is what writeFiles takes, and that is
 * where files are opened and renamed.
 */
#include "print/RecordFiles.h"

#include "print/PublicPapers.h"
#include "publicdivision/DivisionRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace fb::print {

QString besideRecord(const QString &recordPath, const QString &suffix)
{
    const QFileInfo info(recordPath);
    // completeBaseName drops just the last extension, so a/b.v2.json with the suffix .pdf gives
    // a/b.v2.pdf.
    return info.dir().filePath(info.completeBaseName() + suffix);
}

std::vector<PaperFile> recordFiles(const QString &recordPath, const QJsonObject &record,
                                   const PrintDocument &recordPaper, const QString &recordTitle,
                                   const PrintDocument *classLists)
{
    std::vector<PaperFile> files{{recordPath, publicdivision::recordBytes(record)},
                                 {besideRecord(recordPath, QStringLiteral(".pdf")), pdfBytes(recordPaper, recordTitle)}};
    if (classLists)
        files.push_back({besideRecord(recordPath, QStringLiteral("_班级名单.pdf")),
                         pdfBytes(*classLists, QStringLiteral("班级名单"))});
    return files;
}

std::vector<PaperFile> arrivalRecordFiles(const QString &recordPath, const QJsonObject &record,
                                          const TInst &withNewcomers)
{
    // A missing or non-text value becomes an empty string along this chain, so the lists then get
    // an empty fingerprint and no error is raised.
    const QByteArray result = QByteArray::fromHex(
        record.value(QStringLiteral("fingerprints")).toObject().value(QStringLiteral("result")).toString().toLatin1());
    const PrintDocument classLists = classListsPaper(withNewcomers, result);
    return recordFiles(recordPath, record, arrivalRecordPaper(record), QStringLiteral("补录记录"), &classLists);
}

Status writeFiles(const std::vector<PaperFile> &files)
{
    const auto failed = [](const QSaveFile &file) {
        return Status::error(QStringLiteral("不能写入文件 %1：%2")
                                 .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    };
    // All written under temporary names first: the renames are all that is left to fail.
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const PaperFile &f : files) {
        auto file = std::make_unique<QSaveFile>(f.path);
        // A short write counts as a failure too: write returns the number of bytes taken, or -1.
        if (!file->open(QIODevice::WriteOnly) || file->write(f.bytes) != f.bytes.size())
            return failed(*file);  // the ones opened so far are discarded unwritten
        pending.push_back(std::move(file));
    }
    for (const auto &file : pending) {
        if (!file->commit())
            return failed(*file);
        // Set after commit, on the file under its final name: the owner may read and write,
        // everyone else may read.
        QFile::setPermissions(file->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return Status::ok();
}

} // namespace fb::print
