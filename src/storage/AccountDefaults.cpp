#include "storage/AccountDefaults.h"

#include "model/EngineSettings.h"

#include <QStringList>

namespace fb::storage {

const NewAccountValues &newAccountDefaults()
{
    static const NewAccountValues values = [] {
        // The engine's numbers are the engine's own defaults, chosen with its benchmark.
        const EngineSettings engine;
        NewAccountValues v;
        UserInfo &u = v.info;
        u.MenuedTracks = {4, 6, 8, 10, 12};
        u.PBStyle = PBStyleToString(engine.PBStyle);
        u.自动分班时机 = 1;
        // The header shows 牌名CH + "分班" and 牌名EN + "FB" + the initial of 系列EN.
        u.牌名CH = QStringLiteral("智能");
        u.牌名EN = QStringLiteral("Quenor");
        u.系列EN = QStringLiteral("Class Division");
        u.Producer = QStringLiteral("QuenorFB");
        u.AutoZK = true;
        u.预设班级可见 = false;

        u.engine = engine;
        v.engine = engine;

        // Warnings off, but cordons the settings dialog accepts as they stand.
        v.markWarning = {false, 0.5, false, 1.5};
        return v;
    }();
    return values;
}

namespace {
// This list and the two below are built during static initialisation, so the checks that use them
// must not be called from the initialiser of a static object in another source file.
const QStringList kFlagPosTexts{QStringLiteral("等于"), QStringLiteral("开头为"),
                                QStringLiteral("结尾为"), QStringLiteral("包含")};
// The kinds a column title can be typed as (the name reading "读音" is never typed in).
const QStringList kRuleFieldKinds{QStringLiteral("序号"),   QStringLiteral("姓名"),
                                  QStringLiteral("预设标识"), QStringLiteral("录取班级"),
                                  QStringLiteral("预设班级"), QStringLiteral("分值"),
                                  QStringLiteral("自动分值"), QStringLiteral("分类"),
                                  QStringLiteral("备注"),     QStringLiteral("同班组"),
                                  QStringLiteral("互斥组")};
// A subset of kRuleFieldKinds: a text accepted by isXBWBFieldKindText is accepted by
// isRuleFieldKindText too.
const QStringList kXBWBKinds{QStringLiteral("姓名"), QStringLiteral("预设标识"),
                             QStringLiteral("录取班级"), QStringLiteral("预设班级")};
} // namespace

bool isPBStyleText(const QString &text)
{
    return text == QStringLiteral("分值") || text == QStringLiteral("名次");
}

bool isPVStyleText(const QString &text)
{
    return text == QStringLiteral("计数") || text == QStringLiteral("拟值");
}

bool isFlagPosText(const QString &text) { return kFlagPosTexts.contains(text); }
bool isRuleFieldKindText(const QString &text) { return kRuleFieldKinds.contains(text); }
bool isXBWBFieldKindText(const QString &text) { return kXBWBKinds.contains(text); }

} // namespace fb::storage
