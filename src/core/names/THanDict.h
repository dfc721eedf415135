#pragma once
// The pronunciation dictionary: the 413 toneless syllables with their initials (声母, SM) and
// finals (韵母, YM), the characters read each way, and the "sounds" that merge initials and
// finals easily confused (N/L/R, Z/ZH …; an/ang, en/eng …), so that two name readings can be
// compared by sound rather than letter by letter.
//
// Readings are written as toneless syllables, initial in capitals, final in lower case, ü as
// v, joined by single blanks: "ZHang San", "Lv Yve", "ng".
//
// The dictionary is immutable once built: every syllable's sound is worked out at
// construction, so one instance can be shared by any number of threads.

#include "names/HanziTable.h"
#include "names/TXMSoundsDefine.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>
#include <utility>

namespace fb {

enum class TSoundKind {
    sk单, // a sound with a single member
    sk混, // a sound merging several confusable members
};

// An initial or a final: the sound it belongs to (index into SMSoundInfoList / YMSoundInfoList).
struct TYinInfo {
    int SoundIndex = -1;
};
using TSMYinInfo = TYinInfo;
using TYMYinInfo = TYinInfo;

// An initial sound or a final sound and the initials (finals) it covers, by index.
struct TYinSoundInfo {
    TSoundKind SoundKind = TSoundKind::sk单;
    QList<int> YinIndexes;
};
using TSMSoundInfo = TYinSoundInfo;
using TYMSoundInfo = TYinSoundInfo;

// One character: its syllables (indexes into HCYinList), in table order.
struct THCInfo {
    QList<int> YinIndexes;
};

// One syllable: its initial and final (−1 when it has none), its syllable sound (index into
// HCSoundInfoList) and its characters (indexes into HCList).
struct THCYinInfo {
    int SMYinIndex = -1;
    int YMYinIndex = -1;
    int SoundIndex = -1;
    QList<int> HCIndexes;
};

// A syllable sound: a pair (initial sound, final sound; −1 for none) and its syllables.
// sk混 when it covers more than one syllable.
struct THCSoundInfo {
    TSoundKind SoundKind = TSoundKind::sk单;
    int SMSoundIndex = -1;
    int YMSoundIndex = -1;
    QList<int> HCYinIndexes;
};

class THanDict {
public:
    // Most candidate readings GetYinsOfHW produces; a longer text yields none (it is no name).
    static constexpr int kMaxHWYins = 4096;

    // Builds the dictionary from `table` (by default the built-in one) and the similar-sound
    // definitions of initials and finals.
    // Throws FbError "Check混SMSoundsDefine(…)" when the initials definition is faulty (no
    // group, an empty group, a member that is not an initial, a member named twice), else
    // "Check混YMSoundsDefine(…)" for the same faults in the finals definition; the text in
    // parentheses says which fault. Throws "THanDict.LoadConsts(…)" when a table row holds a
    // syllable whose initial or final is unknown (never with the built-in table).
    THanDict(const TXMSoundsDefine &SMSoundsDefine, const TXMSoundsDefine &YMSoundsDefine,
             std::span<const HanziTableRow> table = hanziTable());

    // The program's dictionary: the built-in table and definitions. Built on first use
    // (a few milliseconds), never changed, valid until the program ends.
    static const THanDict &standard();

    // The 23 initials, B … W, and the 38 finals, a … iong, in their fixed order (uan stands
    // twice; look-ups find the first).
    const QStringList &SMYinList() const { return m_smYinList; }
    const QStringList &YMYinList() const { return m_ymYinList; }
    // The characters, one UTF-16 unit each, in order of first appearance in the table.
    const QString &HCList() const { return m_hcList; }
    // The syllables, in table order.
    const QStringList &HCYinList() const { return m_hcYinList; }
    const QList<TSMYinInfo> &SMYinInfoList() const { return m_smYinInfoList; }
    const QList<TYMYinInfo> &YMYinInfoList() const { return m_ymYinInfoList; }
    const QList<TSMSoundInfo> &SMSoundInfoList() const { return m_smSoundInfoList; }
    const QList<TYMSoundInfo> &YMSoundInfoList() const { return m_ymSoundInfoList; }
    const QList<THCInfo> &HCInfoList() const { return m_hcInfoList; }
    const QList<THCYinInfo> &HCYinInfoList() const { return m_hcYinInfoList; }
    const QList<THCSoundInfo> &HCSoundInfoList() const { return m_hcSoundInfoList; }

    // The character indexes of the name's characters the dictionary has; others are skipped.
    QList<int> GetMakeupOfHW(const QString &HW) const;
    // Every candidate reading of the name: one per combination of its known characters'
    // syllables, grouped by the last character's reading first (for A: a1 a2 and B: b1 b2 the
    // order is "a1 b1", "a2 b1", "a1 b2", "a2 b2"). Empty when no character is known, or when
    // there would be more than kMaxHWYins readings. Unknown characters are skipped: callers
    // check hasAllHC first where that matters.
    QStringList GetYinsOfHW(const QString &HW) const;
    // True when the name is not empty and the dictionary has every character of it.
    bool hasAllHC(const QString &HW) const;
    // The reading text of syllable indexes, joined by single blanks. Throws FbError
    // "THanDict.MakeupToHWYin(i)" for an index that is no syllable (such as −1).
    QString MakeupToHWYin(const QList<int> &Makeup) const;
    // The syllable indexes of a reading text split at blanks (runs of blanks count as one;
    // an empty text gives an empty list); exact, case-sensitive look-up, −1 for a syllable
    // the dictionary does not have.
    QList<int> GetMakeupOfHWYin(const QString &HWYin) const;

    // The syllable sound with this pair of initial and final sounds, if there is one.
    bool FindHCSound(int SMSoundIndex, int YMSoundIndex, int &AHCSoundIndex) const;
    // The sound of a syllable: two syllables share it exactly when their initials share a
    // sound and their finals share a sound (ZHang, Zang, ZHan, Zan; Lin, Ling, Nin, Ning).
    // Throws FbError "THanDict.GetSoundOfHCYin(i)" for an index that is no syllable.
    int GetSoundOfHCYin(int HCYinIndex) const;

    // Index of a character in HCList, or −1.
    int indexOfHC(QChar HC) const { return m_hcIndex.value(HC, -1); }
    // Index of a syllable in HCYinList (exact, case-sensitive), or −1.
    int indexOfHCYin(const QString &HCYin) const { return m_hcYinIndex.value(HCYin, -1); }
    // The syllables of a character, in table order; empty when the dictionary lacks it.
    QStringList yinsOfHC(QChar HC) const;

    // Splits a syllable into its initial (the leading run of capitals A–Z) and its final (the
    // rest); either may be empty: "ZHuang" → (ZH, uang), "M" → (M, ), "ng" → ( , ng).
    static std::pair<QString, QString> splitHCYin(const QString &HCYin);

private:
    void LoadConsts(std::span<const HanziTableRow> table);
    void SoundPrepare(const TXMSoundsDefine &SMSoundsDefine, const TXMSoundsDefine &YMSoundsDefine);
    int AddHCSound(int SMSoundIndex, int YMSoundIndex);

    QStringList m_smYinList;
    QStringList m_ymYinList;
    QString m_hcList;
    QStringList m_hcYinList;
    QList<TSMYinInfo> m_smYinInfoList;
    QList<TYMYinInfo> m_ymYinInfoList;
    QList<TSMSoundInfo> m_smSoundInfoList;
    QList<TYMSoundInfo> m_ymSoundInfoList;
    QList<THCInfo> m_hcInfoList;
    QList<THCYinInfo> m_hcYinInfoList;
    QList<THCSoundInfo> m_hcSoundInfoList;
    QHash<QChar, int> m_hcIndex;
    QHash<QString, int> m_hcYinIndex;
    QHash<std::pair<int, int>, int> m_hcSoundIndex;
};

} // namespace fb
