#pragma once
// The homonym inspection: sorts names by how their readings sound, so that students whose
// names sound alike (同名同音 or easily confused, 易混) can be spread over different classes.
// Two readings sound alike when they have the same number of syllables and, place by place,
// syllables of the same sound (THanDict::GetSoundOfHCYin): tones play no part, and N/L/R,
// Z/ZH, C/CH, S/SH, F/H, an/ang, en/eng, in/ing, uan/uang, ian/iang count as one.
//
// The inspection never fails as a whole: a name whose reading holds a syllable the
// dictionary lacks (a reading typed by hand, "Zhang San") is left out and listed in
// rejections(). Empty readings all share the empty pattern and form one group of their own,
// which autoSanGroups() leaves out.
//
// Everything is built by the constructor and read afterwards; the inspection owns its items,
// reading groups and sound groups, and every pointer it hands out lives as long as it does.

#include "names/THanDict.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace fb {

// One name handed to the inspection. studentIndex is the caller's key for the student (its
// position in the task); it is passed through untouched.
struct HWCheckInput {
    int studentIndex = -1;
    QString name;
    QString reading;
};

// A name left out of the inspection because its reading holds syllables the dictionary does
// not have (listed in unknownSyllables, in reading order).
struct HWCheckRejection {
    int studentIndex = -1;
    QString name;
    QString reading;
    QStringList unknownSyllables;
};

class THWYinInfo;
class THWSoundInfo;

class THWCheckRET {
public:
    class TItem;

    // Runs the whole inspection over the names in the given order (the task's order, so
    // that groups come in the order of their first member and members in task order).
    // `dict` is only used during construction.
    THWCheckRET(const THanDict &dict, const QList<HWCheckInput> &inputs);
    // The same over two parallel lists; a name's student index is its position. Throws
    // FbError "THWCheckRET.Create(n names, m readings)" when the lengths differ.
    THWCheckRET(const THanDict &dict, const QStringList &姓名List, const QStringList &读音List);
    ~THWCheckRET();
    THWCheckRET(const THWCheckRET &) = delete;
    THWCheckRET &operator=(const THWCheckRET &) = delete;

    // One item per inspected name, in input order (rejected names have none).
    const QList<const TItem *> &Items() const { return m_items; }
    // One entry per distinct reading text, in order of first appearance.
    const QList<const THWYinInfo *> &HWYinInfos() const { return m_hwYinInfos; }
    // The entry of an exact reading text, or nullptr.
    const THWYinInfo *findHWYinInfo(const QString &HWYin) const { return m_hwYinInfoByText.value(HWYin); }
    // One entry per distinct sound pattern, in order of first appearance.
    const QList<const THWSoundInfo *> &HWSoundInfos() const { return m_hwSoundInfos; }
    // The confusable groups: the sound patterns with two or more names, in HWSoundInfos order.
    const QList<const THWSoundInfo *> &易混组List() const { return m_易混组List; }
    // The names left out, in input order.
    const QList<HWCheckRejection> &rejections() const { return m_rejections; }

    // The sound group with exactly this pattern (one syllable sound per syllable), or nullptr.
    const THWSoundInfo *FindHWSoundByMakeup(const QList<int> &HWSoundMakeup) const;
    // The same, for a pattern that must exist: throws FbError "THWCheckRET.GetHWSoundInfo".
    const THWSoundInfo &GetHWSoundInfo(const QList<int> &HWSoundMakeup) const;

    // The automatic exclusion groups: for every confusable group whose members have a
    // reading, the student indexes of its members in input order; groups in 易混组List order.
    QList<QList<int>> autoSanGroups() const;

private:
    void inspect(const THanDict &dict, const QList<HWCheckInput> &inputs);
    THWSoundInfo *AddHWSoundInfo(const QList<int> &HWSoundMakeup);

    std::vector<std::unique_ptr<TItem>> m_ownedItems;
    std::vector<std::unique_ptr<THWYinInfo>> m_ownedHWYinInfos;
    std::vector<std::unique_ptr<THWSoundInfo>> m_ownedHWSoundInfos;
    QList<const TItem *> m_items;
    QList<const THWYinInfo *> m_hwYinInfos;
    QHash<QString, THWYinInfo *> m_hwYinInfoByText;
    QList<const THWSoundInfo *> m_hwSoundInfos;
    QHash<QList<int>, THWSoundInfo *> m_hwSoundInfoByMakeup;
    QList<const THWSoundInfo *> m_易混组List;
    QList<HWCheckRejection> m_rejections;
};

// One inspected name.
class THWCheckRET::TItem {
public:
    // Position in the inspection's Items().
    int Index() const { return m_index; }
    int StudentIndex() const { return m_studentIndex; }
    const QString &HW() const { return m_hw; }
    // The group of names with exactly this reading (never null).
    const THWYinInfo *HWYinInfo() const { return m_hwYinInfo; }

private:
    friend class THWCheckRET;
    int m_index = -1;
    int m_studentIndex = -1;
    QString m_hw;
    const THWYinInfo *m_hwYinInfo = nullptr;
};

// One distinct reading text and the names read exactly that way.
class THWYinInfo {
public:
    const QString &HWYin() const { return m_hwYin; }
    // The reading's syllable indexes (THanDict::GetMakeupOfHWYin).
    const QList<int> &HWYinMakeup() const { return m_hwYinMakeup; }
    // The names with this reading, in input order.
    const QList<const THWCheckRET::TItem *> &Items() const { return m_items; }
    // The sound group of this reading (never null).
    const THWSoundInfo *HWSoundInfo() const { return m_hwSoundInfo; }

private:
    friend class THWCheckRET;
    QString m_hwYin;
    QList<int> m_hwYinMakeup;
    QList<const THWCheckRET::TItem *> m_items;
    THWSoundInfo *m_hwSoundInfo = nullptr;
};

// One sound pattern and every name whose reading has it.
class THWSoundInfo {
public:
    // Position in the inspection's HWSoundInfos().
    int Index() const { return m_index; }
    // One syllable-sound index per syllable (THanDict::GetSoundOfHCYin); empty for an empty reading.
    const QList<int> &HWSoundMakeup() const { return m_hwSoundMakeup; }
    // The names with this pattern, in input order.
    const QList<const THWCheckRET::TItem *> &Items() const { return m_items; }
    // The distinct readings with this pattern, in order of first appearance.
    const QStringList &HWYins() const { return m_hwYins; }

private:
    friend class THWCheckRET;
    int m_index = -1;
    QList<int> m_hwSoundMakeup;
    QList<const THWCheckRET::TItem *> m_items;
    QStringList m_hwYins;
};

} // namespace fb
