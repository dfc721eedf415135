#pragma once
// Helpers of the import tests: fixtures, the per-user objects, a small hand-made task.

#include "import/TFNMRule.h"
#include "import/TMarkWarningSetting.h"
#include "import/TXMTable.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TStudentFieldInfo.h"
#include "names/ZiYinManager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>

namespace fb::test {

inline QString q(const char16_t *s) { return QString::fromUtf16(s); }

// tests/data/import/<name>
inline QString importFixture(const QString &name) { return testDataPath(QStringLiteral("import/") + name); }

// The usual-readings manager with the shipped seed; built once.
inline const T字音Manager &seededZiYin()
{
    static const T字音Manager manager = [] {
        T字音Manager m;
        const Status loaded = m.loadFromRecords(T字音Manager::seedRecords());
        if (!loaded)
            throw FbError(loaded.message());
        return m;
    }();
    return manager;
}

// A rule book holding the default rule set.
inline std::unique_ptr<TFNMRuleBook> defaultRuleBook()
{
    auto book = std::make_unique<TFNMRuleBook>();
    const Status loaded = book->loadFromRows(TFNMRuleBook::defaultRows());
    if (!loaded)
        throw FbError(loaded.message());
    return book;
}

// A task with the fields the wizard makes for the columns 考号 (note), 姓名, 性别 (category),
// 语文 and 数学 (marks) and, when asked, 预设班级 (with or without 预设标识); the column map
// lists the imported ones in that order.
struct SmallTask {
    explicit SmallTask(bool wantBanColumn = false, bool bwkColumn = false)
    {
        TStudentFieldInfos &f = *inst.StudentFieldInfos();
        f.AddItem(sfkSN1);
        TStudentFieldInfo *note = f.AddItem(sfkNote, inst.Notes()->NewItem(q(u"考号")));
        TStudentFieldInfo *name = f.AddItem(sfkXingming);
        f.AddItem(sfkBWK);
        f.AddItem(sfkWantBan);
        f.AddItem(sfkSettledBan);
        f.AddItem(sfkXingmingYin);
        TStudentFieldInfo *gender = f.AddItem(sfkDSubject, inst.DSubjects()->NewItem(q(u"性别")));
        TStudentFieldInfo *yuwen = f.AddItem(sfkMSubjectDK, inst.MSubjects()->NewItem(q(u"语文")));
        TStudentFieldInfo *shuxue = f.AddItem(sfkMSubjectDK, inst.MSubjects()->NewItem(q(u"数学")));
        table.XMap().AddItem(q(u"考号"), note);
        table.XMap().AddItem(q(u"姓名"), name);
        table.XMap().AddItem(q(u"性别"), gender);
        table.XMap().AddItem(q(u"语文成绩"), yuwen);
        table.XMap().AddItem(q(u"数学成绩"), shuxue);
        if (bwkColumn)
            table.XMap().AddItem(q(u"预设标识"), f.BWKItem());
        if (wantBanColumn)
            table.XMap().AddItem(q(u"预设班级"), f.WantBanItem());
        table.BuildFields();
        table.BuildMSubjects();
    }
    int column(const char16_t *name) const { return table.columnIndex(q(name)); }
    // Appends records with these 语文 texts (other cells empty).
    void addYuwen(std::initializer_list<const char16_t *> marks)
    {
        for (const char16_t *mark : marks)
            EXPECT_TRUE(table.setText(table.appendRecord(), column(u"语文"), q(mark)));
    }

    TInst inst{EngineSettings{}};
    TMarkWarningSetting warning;
    TXMTable table{&inst, &warning};
};

} // namespace fb::test
