#pragma once
// A public record and its papers on disk as one set: the record's JSON at the path the user
// gave, its paper beside it (RECORD.pdf) and the class lists (RECORD_班级名单.pdf), or any
// other files made with them. Every file is painted in memory first and written in full
// beside its target before any of them takes its name, so a file that cannot be written
// leaves none of the set behind (an older file of the same name stays as it was).

#include "common/Result.h"
#include "model/Forward.h"
#include "print/PrintDocument.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <vector>

namespace fb::print {

struct PaperFile {
    QString path;
    QByteArray bytes;
};

// RECORD.json → RECORD<suffix> in the same folder.
QString besideRecord(const QString &recordPath, const QString &suffix);

// The record's sealed JSON at `recordPath`, `recordPaper` (titled `recordTitle`) at
// RECORD.pdf and, when given, `classLists` at RECORD_班级名单.pdf.
std::vector<PaperFile> recordFiles(const QString &recordPath, const QJsonObject &record,
                                   const PrintDocument &recordPaper, const QString &recordTitle,
                                   const PrintDocument *classLists);

// A late arrival's record (PublicArrivals.h) with its paper and the class lists of
// `withNewcomers`, the task the newcomers joined, under the record's result fingerprint.
std::vector<PaperFile> arrivalRecordFiles(const QString &recordPath, const QJsonObject &record,
                                          const TInst &withNewcomers);

// Writes every file or none, readable by others (a record is there to be handed on). The
// message names the file that could not be written and why.
Status writeFiles(const std::vector<PaperFile> &files);

} // namespace fb::print
