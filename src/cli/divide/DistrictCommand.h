#pragma once
// `quenorfb divide LIST --by 学校 --classes-from COUNTS`: every school of a district list
// divided on its own, the schools in parallel on the machine's cores; one result workbook per
// school and a district summary in one folder that appears whole or not at all.

#include "publicdivision/DrawNumbers.h"

#include <QJsonObject>
#include <QTextStream>

#include <optional>

namespace fb {
class CancelToken;
}

namespace fb::cli {

struct DivideOptions;

// A district divided in public: one draw for every school, each school's seed from its own
// fingerprint and the draw (as a single public division), and one record holding every school's
// record. With `verify`, the schools are divided again and compared with that record; nothing
// is written or stored.
struct DistrictPublic {
    publicdivision::DrawNumbers draw;
    QString recordPath;
    QJsonObject options;  // as the record keeps them
    std::optional<QJsonObject> verify;
};

// Whether a record is a district's.
bool isDistrictRecord(const QJsonObject &record);

int runDistrict(const DivideOptions &options, const CancelToken &cancel, QTextStream &out, QTextStream &err,
                const DistrictPublic *publicDraw = nullptr);

} // namespace fb::cli
