// Qt's own standard buttons and file dialogs speak Chinese once Qt's translations are loaded
// as both programs load them at start (qtbase, zh_CN, from Qt's translations folder).
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

// Both tests depend on the translator that initTestCase installs once before them.
class QtChineseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void standardButtonsReadChinese();
    void fileDialogReadsChinese();

private:
    // A member because installTranslator takes no ownership: it must stay alive as long as texts
    // are looked up.
    QTranslator m_translator;
};

void QtChineseTest::initTestCase()
{
    // Language, territory and the "_" prefix lead to the file qtbase_zh_CN.qm. A failure here
    // skips the tests below, which could only find English.
    QVERIFY2(m_translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)),
             "qtbase_zh_CN.qm missing: scripts/setup.sh installs qt6-translations-l10n");
    QVERIFY(QApplication::installTranslator(&m_translator));
}

void QtChineseTest::standardButtonsReadChinese()
{
    // The destructive questions of both programs are asked with these buttons.
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("重建数据库吗？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    QStringList texts;
    // Leaves the bare word by dropping the mnemonic: 是(&Y) becomes 是(Y) and then 是. A text without
    // a bracket stays whole.
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel})
        texts << box.button(b)->text().remove(QLatin1Char('&')).section(QLatin1Char('('), 0, 0);
    QCOMPARE(texts, (QStringList{QStringLiteral("是"), QStringLiteral("否"), QStringLiteral("确定"), QStringLiteral("取消")}));
}

void QtChineseTest::fileDialogReadsChinese()
{
    QFileDialog dialog(nullptr, QStringLiteral("请选择Excel名单文件"));
    // A native dialog would have no Qt labels or buttons to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList labels;
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        labels << label->text().remove(QLatin1Char('&'));
    // Joined into one string so that a failure prints every label found.
    const QString all = labels.join(QLatin1Char('|'));
    QVERIFY2(all.contains(QStringLiteral("查找范围")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("文件名")), qPrintable(all));
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')).section(QLatin1Char('('), 0, 0),
             QStringLiteral("打开"));
}

QTEST_MAIN(QtChineseTest)
#include "QtChineseTest.moc"
