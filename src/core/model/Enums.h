#pragma once
// The shared vocabulary of the task model: enumerations with their fixed Chinese text
// forms (stored on the server, typed into workbooks, shown in grids) and the converters.
// Converters that cannot map their input throw fb::FbError whose message names the
// converter and the offending text, e.g. "StringToBWK(限定 )".

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace fb {

enum TPBStyle : std::uint8_t { pbs分值, pbs名次 };
enum TPVStyle : std::uint8_t { pvs计数, pvs拟值 };
enum TBanWantKind : std::uint8_t { bwkForced, bwkWish, bwkUnmeaning };
enum TMextremeKind : std::uint8_t { meH, me0, meL };
enum TStudentFieldKind : std::uint8_t {
    sfkSN1,
    sfkXingming,
    sfkXingmingYin,
    sfkBWK,
    sfkSettledBan,
    sfkWantBan,
    sfkMSubjectDK,
    sfkMSubjectXK,
    sfkDSubject,
    sfkNote,
    // Column kinds of an import only: the column is kept as a note, and students sharing a
    // value form a keep-together group (同班组) or a keep-apart group (互斥组).
    sfk同班组,
    sfk互斥组
};
enum TMSubjectKind : std::uint8_t { mskDK, mskXK };
enum TFNMRuleFlagPos : std::uint8_t { fpSameToFlag, fpStartsAsFlag, fpEndsAsFlag, fpContainsFlag };
enum TXMFieldCRET : std::uint8_t { rkOK, rkWarning, rkError };
enum TSorSCKind : std::uint8_t { sckASC, sckDESC };

// One value per side of an extreme, indexed by TMextremeKind; the me0 slot exists but the
// model only fills meH and meL.
template <class T>
using TArrayMextremeHLSides = std::array<T, 3>;

// The two sides that carry extreme-mark parameters, high first.
inline constexpr std::array<TMextremeKind, 2> kMextremeSides{meH, meL};

using TAIntegers = std::vector<int>;

QString PBStyleToString(TPBStyle value);
TPBStyle StringToPBStyle(const QString &text);
bool TryStringToPBStyle(const QString &text, TPBStyle &value);
QString PVStyleToString(TPVStyle value);
QChar MextremeKindToCHChar(TMextremeKind value);
QChar MextremeKindToENChar(TMextremeKind value);
QString FNMRuleFlagPosToString(TFNMRuleFlagPos value);
TFNMRuleFlagPos StringToFNMRuleFlagPos(const QString &text);
QString BWKToString(TBanWantKind value);
TBanWantKind StringToBWK(const QString &text);
bool TryStringToBWK(const QString &text, TBanWantKind &value);
QString StudentFieldKindToString(TStudentFieldKind value);
// Case-insensitive; "读音" is refused: the name reading is never typed in as a field kind.
bool TryStringToStudentFieldKind(const QString &text, TStudentFieldKind &value);
TStudentFieldKind StringToStudentFieldKind(const QString &text);

// Equality of two texts where only the case of the Latin letters A–Z is ignored; every
// other character (Chinese included) must match exactly.
bool SameTextIgnoringLatinCase(const QString &a, const QString &b);

} // namespace fb
