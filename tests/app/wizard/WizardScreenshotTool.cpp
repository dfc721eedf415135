// Pictures of the new-task wizard for people to look at, in a private environment (temporary
// settings and store, a logged-in account):
//   wizard-guide.png (the guide of the first use), wizard-start.png (before an import),
//   wizard-imported.png (the sample intake imported, one mistyped mark and one name without
//   reading), wizard-reading.png (the reading pop-up over the grid), wizard-typing.png (the
//   field-typing dialog), wizard-column-kinds.png (the kinds the columns were taken as, over
//   an imported list), wizard-extra-strong.png (the warning of the extra-strong mode).
// Usage: app_wizard_screenshot OUTPUT_FOLDER   (run under a display, e.g. xvfb-run)
#include "WizardTestSupport.h"
#include "ScreenshotSupport.h"

#include "app/Appearance.h"
#include "app/wizard/ExtraStrongModeWarning.h"
#include "app/wizard/TCuFormImportFields.h"
#include "app/wizard/TCuFormXingmingYinSelect.h"
#include "support/TestPaths.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

using namespace fb::app;
using namespace fb::app::test;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = screenshotFolder(argc, argv, "app_wizard_screenshot");
    if (out.isEmpty())
        return 2;
    applyAppearance(app);
    bool ok = true;

    {
        WizardWindow first(6, true);
        ok &= saveScreenshot(first.form.get(), out + QStringLiteral("/wizard-guide.png"));
    }

    WizardWindow w(6);
    ok &= saveScreenshot(w.form.get(), out + QStringLiteral("/wizard-start.png"));

    w.open(fb::test::dataPath(QStringLiteral("samples/intake.xlsx")));
    clickNamed(w.form.get(), "btnImport");
    ImportTableModel *model = w.form->Model();
    model->setData(model->index(2, w.column(QStringLiteral("数学"))), QStringLiteral("4８"), Qt::EditRole);
    model->setData(model->index(4, w.column(QStringLiteral("姓名"))), QStringLiteral("阿依·古丽"), Qt::EditRole);
    w.form->Grid()->setCurrentIndex(model->index(0, w.column(QStringLiteral("姓名"))));
    ok &= saveScreenshot(w.form.get(), out + QStringLiteral("/wizard-imported.png"));

    // The pop-up is a window of its own: drawn onto the wizard where it shows.
    whenShown<TCuFormXingmingYinSelect>([&](TCuFormXingmingYinSelect *popup) {
        settle(200);
        QPixmap picture = w.form->grab();
        QPainter painter(&picture);
        painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - w.form->mapToGlobal(QPoint(0, 0)), popup->grab());
        painter.end();
        ok &= savePicture(picture, out + QStringLiteral("/wizard-reading.png"));
        popup->reject();
    });
    QTableView *grid = w.form->Grid();
    int row = 0;  // the first name with a choice of readings
    while (row < 15 && w.form->Builder().candidateReadings(row).size() < 2)
        ++row;
    const QModelIndex yin = model->index(row, w.column(QStringLiteral("读音")));
    grid->setCurrentIndex(yin);
    grid->edit(yin);
    if (auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(yin)))
        w.form->chooseReading(yin.row(), editor);
    else
        ok = false;

    {
        fb::FieldTyping typing = w.form->Builder().typing();
        typing.setKind(4, std::nullopt);
        TCuFormImportFields fields(typing, w.form.get());
        fields.show();
        ok &= saveScreenshot(&fields, out + QStringLiteral("/wizard-typing.png"));
    }
    {
        // The kinds the columns were taken as, above the imported list.
        WizardWindow kinds(6);
        QStringList lines{QStringLiteral("姓名,性别,语文,数学,英语,住宿,双胞胎,特长,家长电话")};
        const QStringList names{QStringLiteral("严娜"), QStringLiteral("王浩然"), QStringLiteral("李思琪"),
                                QStringLiteral("张子涵"), QStringLiteral("陈宇轩"), QStringLiteral("刘欣怡"),
                                QStringLiteral("杨博文"), QStringLiteral("赵雨桐"), QStringLiteral("黄梓萱"),
                                QStringLiteral("周俊杰"), QStringLiteral("吴佳怡"), QStringLiteral("徐浩宇")};
        const QStringList talents{QStringLiteral("篮球"), QStringLiteral("舞蹈"), QString(), QStringLiteral("钢琴")};
        for (int i = 0; i < names.size(); ++i)
            lines << QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,1390000%9")
                         .arg(names[i], i % 2 ? QStringLiteral("男") : QStringLiteral("女"))
                         .arg(60 + (i * 7) % 40)
                         .arg(55 + (i * 11) % 45)
                         .arg(58 + (i * 13) % 42)
                         .arg(i % 3 ? QStringLiteral("否") : QStringLiteral("是"), i == 4 || i == 5 ? QStringLiteral("1") : QString(),
                              talents[i % talents.size()])
                         .arg(1000 + i);
        kinds.open(writeCsv(kinds.env, QStringLiteral("新生名单.csv"), lines));
        clickNamed(kinds.form.get(), "btnImport");
        ok &= saveScreenshot(kinds.form.get(), out + QStringLiteral("/wizard-column-kinds.png"));
    }
    {
        TFM超强逐点均衡启用警示 warning(w.form.get());
        warning.show();
        ok &= saveScreenshot(&warning, out + QStringLiteral("/wizard-extra-strong.png"));
    }
    return ok ? 0 : 1;
}
