#pragma once
// `quenorfb divide LIST --by 学校 --classes-from COUNTS`: every school of a district list
// divided on its own, the schools in parallel on the machine's cores; one result workbook per
// school and a district summary in one folder that appears whole or not at all.

#include <QTextStream>

namespace fb {
class CancelToken;
}

namespace fb::cli {

struct DivideOptions;

int runDistrict(const DivideOptions &options, const CancelToken &cancel, QTextStream &out, QTextStream &err);

} // namespace fb::cli
