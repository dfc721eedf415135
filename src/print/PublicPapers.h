#pragma once
// The papers of a public division:
//  - the roster for posting (名单公示): every student in list order with the columns the
//    division reads (no notes), the task's fingerprints at the top and the full task
//    fingerprint in every footer;
//  - the class lists: one class per page (a long class runs on), its counts by category,
//    lines for the 操作员 and the 监督员 to sign, the result fingerprint in every footer;
//  - the record (分班记录), made from the record's JSON alone (DivisionRecord.h), so the
//    one written after the teacher draw is printed the same way;
//  - a late arrival's record (补录记录, PublicArrivals.h) and a district's (区县分班记录:
//    the one draw and every school's fingerprints), also from their JSON alone, so anyone
//    holding the file can print it again.

#include "model/Forward.h"
#include "print/PrintDocument.h"
#include "publicdivision/TaskFingerprint.h"

#include <QJsonObject>

namespace fb::print {

PrintDocument rosterPaper(const TInst &inst, const publicdivision::TaskFingerprint &fingerprint);

// The task must be divided; `resultFingerprint` is the division's (PublicDivision::result).
PrintDocument classListsPaper(const TInst &inst, const QByteArray &resultFingerprint);

PrintDocument recordPaper(const QJsonObject &record);
PrintDocument arrivalRecordPaper(const QJsonObject &record);
PrintDocument districtRecordPaper(const QJsonObject &record);

} // namespace fb::print
