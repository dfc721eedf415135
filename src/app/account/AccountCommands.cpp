/*
 * Connects the account menu items and the message button to commands that act on the logged-in
 * user. installAccountCommands looks each one up by name and binds it; the commands that need the
 * store check ready first, then ask in a dialog or switch a setting. The password, class count and
 * switch commands write to the server first and change the context, menu or open grids after it
 * has accepted, so a failed write leaves the copy in memory as it was. The rule book, mark warning
 * and readings commands fetch their object from the context and hand it to a dialog with the
 * server.
 */
#include "app/account/AccountCommands.h"

#include "app/DataGrid.h"
#include "app/MemTable.h"
#include "app/MessageBox.h"
#include "app/ResultViews.h"
#include "app/TInstTab.h"
#include "app/TFormMain.h"
#include "app/TStringForm.h"
#include "app/TTextForm.h"
#include "app/TrackCounts.h"
#include "app/account/TAboutBox.h"
#include "app/account/TCuFormFNMRuleBook.h"
#include "app/account/TFormMarkWarningSetting.h"
#include "app/account/UsualReadingsDialog.h"
#include "storage/Messages.h"
#include "update/PackageManaged.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

namespace fb::app {

namespace {

namespace msg = storage::msg;

// The account commands need the store and a logged-in user; the menu is only reachable
// after login, so this only guards against a misuse.
bool ready(TFormMain &main)
{
    return main.Context().Server() && main.Context().LoggedIn();
}

void changePassword(TFormMain &main)
{
    if (!ready(main))
        return;
    QString first;
    if (!AskString(&main, QStringLiteral("请输入新密码"), first, true, QLatin1Char('*')))
        return;
    QString second;
    if (!AskString(&main, QStringLiteral("请再输一遍"), second, true, QLatin1Char('*')))
        return;
    // The comparison is exact, letter case and spaces included; a mismatch ends the command before
    // the server is called.
    if (first != second) {
        MessageBox::information(&main, QStringLiteral("两次输入不一致！"));
        return;
    }
    AppContext &context = main.Context();
    const Status changed = context.Server()->TryChangePassword(context.User().UserCode, first);
    if (changed) {
        // A server's account connects with its password: the next operations use the new one.
        context.SetServer(std::make_unique<storage::Server>(context.Server()->as(context.User().UserCode, first)));
        MessageBox::information(&main, msg::kPasswordChanged);
    }
    else
        MessageBox::warning(&main, changed.message());
}

void editMenuedTracks(TFormMain &main)
{
    if (!ready(main))
        return;
    AppContext &context = main.Context();
    QStringList current;
    for (int n : context.User().MenuedTracks)
        current << QString::number(n);
    // Prefilled in the form the parser reads back: 3, 4 and 6 become "3,4,6". The text lives
    // outside the loop, so a retry starts from what was typed.
    QString text = current.join(QLatin1Char(','));
    QList<int> tracks;
    // A wrong entry is named and the teacher corrects the same text; nothing is dropped unseen.
    for (;;) {
        if (!AskString(&main, QStringLiteral("请输入分班轨数,以逗号间隔,例:3,4,6"), text, false))
            return;
        QStringList faults;
        tracks = ParseMenuedTracks(text, &faults);
        // Input such as ", ," is not empty for the dialog, yet it yields neither a number nor a
        // fault. Without this message an empty list would be saved.
        if (faults.isEmpty() && tracks.isEmpty())
            faults << QStringLiteral("请至少输入一个班数。");
        if (faults.isEmpty())
            break;
        MessageBox::warning(&main, faults.join(QLatin1Char('\n')));
    }
    const Status saved = context.Server()->TrySaveMenuedTracks(context.User().UserCode, tracks);
    if (!saved) {
        MessageBox::information(&main, saved.message());
        return;
    }
    // The copy follows the store, and the menu is rebuilt from the copy, so it must be updated
    // before RebuildNewMenu runs.
    context.User().MenuedTracks = tracks;
    MessageBox::information(&main, msg::kMenuedTracksSaved);
    main.RebuildNewMenu(context.User().MenuedTracks);
}

// The open tasks' student grids show or hide their preset class column at once.
void showWantBanColumns(TFormMain &main, bool visible)
{
    for (int t = 0; t < main.InstTabCount(); ++t) {
        TFormInst *form = main.InstTab(t)->TheInstForm();
        for (int p = 0; p < form->Pages()->count(); ++p) {
            auto *aspect = qobject_cast<TInstAspectTab *>(form->Pages()->widget(p));
            // A tab whose form has not been made yet, or whose form is of another type, gives null
            // here and is skipped, since qobject_cast passes null through.
            auto *view = aspect ? qobject_cast<TFormInstResultView *>(aspect->TheAspectForm()) : nullptr;
            if (!view)
                continue;
            // A negative index means that this table has no such field, so there is nothing to
            // hide.
            const int column = view->Table()->columnIndexOfField(QStringLiteral("WantBanSN1"));
            if (column >= 0)
                view->Grid()->view()->setColumnHidden(column, !visible);
        }
    }
}

void toggle预设班级Visible(TFormMain &main, QAction *item)
{
    if (ready(main)) {
        AppContext &context = main.Context();
        storage::UserInfo &user = context.User();
        // The new value is the opposite of the account's setting, not taken from the item's check
        // mark, which a click on a checkable item has already flipped.
        const bool show = !user.预设班级可见;
        const Status set = show ? context.Server()->TrySet预设班级Visible(user.UserCode)
                                : context.Server()->TrySet预设班级UnVisible(user.UserCode);
        if (set) {
            user.预设班级可见 = show;
            showWantBanColumns(main, show);
            MessageBox::information(&main, show ? msg::k预设班级VisibleOn : msg::k预设班级VisibleOff);
        } else {
            MessageBox::critical(&main, set.message());
        }
    }
    // The check mark shows the account's setting, whatever the click did to it.
    item->setChecked(main.Context().LoggedIn() && main.Context().User().预设班级可见);
}

void enableExecuteBest(TFormMain &main, QAction *item)
{
    // This switch goes one way: when the setting is already on, the server is not called and the
    // click just has its check mark restored below.
    if (ready(main) && !main.Context().User().engine.ExecuteBest) {
        AppContext &context = main.Context();
        const Status enabled = context.Server()->TryEnableExecuteBest(context.User().UserCode);
        if (enabled) {
            context.User().engine.ExecuteBest = true;
            MessageBox::information(&main, msg::kExecuteBestEnabled);
        } else {
            MessageBox::critical(&main, enabled.message());
        }
    }
    // Puts the mark back to the account's value, so it stays on after a repeated click and off
    // after a failed write. setChecked does not emit triggered, so the command is not started
    // again.
    item->setChecked(main.Context().LoggedIn() && main.Context().User().engine.ExecuteBest);
}

void leaveWord(TFormMain &main)
{
    if (!ready(main))
        return;
    QStringList lines;
    // Cancelling leaves without a log entry.
    if (!AskText(&main, QStringLiteral("您有任何建议或评论，请在此给我们留言："), lines, true))
        return;
    // The lines become one log entry, joined by line feeds.
    main.Context().WriteUserLog(QStringLiteral("留言"), lines.join(QLatin1Char('\n')));
    MessageBox::information(&main, QStringLiteral("感谢您的留言，我们将认真阅览！"));
}

void showAbout(TFormMain &main)
{
    // Needs a login but no server: the box is built from the user data in the context and the data
    // folder.
    if (!main.Context().LoggedIn())
        return;
    TAboutBox box(main.Context().User(), &main, update::IsPackageManaged(main.Context().Files().DataDir));
    box.exec();
}

// `unsaved`: the rule book holds changes a manager could not save; the next one saves them.
void editRuleBook(TFormMain &main, bool &unsaved)
{
    if (!ready(main))
        return;
    auto book = main.Context().TheFNMRuleBook();
    // When the book cannot be had, its error is shown and the flag keeps its value for the next
    // attempt.
    if (!book) {
        MessageBox::critical(&main, book.message());
        return;
    }
    TCuFormFNMRuleBook dialog(*book, main.Context().Server(), unsaved, &main);
    dialog.exec();
    // Carried back to the caller, so that the next opening starts from the state this dialog ended
    // in.
    unsaved = dialog.Changed();
}

void editMarkWarning(TFormMain &main)
{
    if (!ready(main))
        return;
    auto setting = main.Context().TheMarkWarningSetting();
    if (!setting) {
        MessageBox::critical(&main, setting.message());
        return;
    }
    TFormMarkWarningSetting dialog(*setting, main.Context().Server(), main.Context().User().UserCode, &main);
    dialog.exec();
}

void editUsualReadings(TFormMain &main)
{
    if (!ready(main))
        return;
    auto manager = main.Context().The字音Manager();
    if (!manager) {
        MessageBox::critical(&main, manager.message());
        return;
    }
    TFM多音字常用音 dialog(*manager, main.Context().Server(), &main);
    dialog.exec();
}

} // namespace

// Reads class counts in the order typed, duplicates kept. "3，4、100, ,6" gives 3, 4 and 6 and one
// fault naming 100. With a null `faults`, wrong entries are left out without notice.
QList<int> ParseMenuedTracks(const QString &text, QStringList *faults)
{
    QList<int> tracks;
    QString commas = text;
    commas.replace(QChar(0xFF0C), QLatin1Char(',')).replace(QChar(0x3001), QLatin1Char(','));  // Chinese commas
    for (const QString &piece : commas.split(QLatin1Char(','))) {
        // Blank pieces, as after a trailing or doubled comma, are no faults.
        if (piece.trimmed().isEmpty())
            continue;
        bool ok = false;
        // Text such as "3a" or "3.5" and numbers too large for an int clear `ok`, so they end as
        // faults like a count out of range.
        const int n = piece.trimmed().toInt(&ok);
        if (ok && n >= kMinTrackCount && n <= kMaxTrackCount)
            tracks.append(n);
        else if (faults)
            *faults << InvalidTrackCountText(piece);
    }
    return tracks;
}

void installAccountCommands(TFormMain &mainForm)
{
    TFormMain *main = &mainForm;
    // Finds a menu item, shows and enables it, and ties its click to a command. The window is the
    // context object, so the connection ends with it. An unknown name throws, so a renamed item is
    // noticed at installation and not as a dead entry.
    auto connectItem = [main](const char *name, auto command) {
        QAction *item = main->MenuAction(QString::fromUtf8(name));
        if (!item)
            throw FbError(QStringLiteral("installAccountCommands: no menu item %1").arg(QString::fromUtf8(name)));
        item->setVisible(true);
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, main, [main, item, command] { command(*main, item); });
    };
    connectItem("mi修改密码", [](TFormMain &m, QAction *) { changePassword(m); });
    connectItem("mi分班轨数设置", [](TFormMain &m, QAction *) { editMenuedTracks(m); });
    // Shared, because the flag must outlive this function and last from one opening of the rule
    // book to the next; the lambda's copies all point to the same bool.
    auto unsavedRules = std::make_shared<bool>(false);
    connectItem("mi字段映射规则", [unsavedRules](TFormMain &m, QAction *) { editRuleBook(m, *unsavedRules); });
    connectItem("mi异常分值警告", [](TFormMain &m, QAction *) { editMarkWarning(m); });
    // Passed without a wrapper, because this command needs the item itself to correct its check
    // mark.
    connectItem("mi显示预设班级", toggle预设班级Visible);
    connectItem("mi多音字常用音", [](TFormMain &m, QAction *) { editUsualReadings(m); });
    connectItem("miExecuteBest", enableExecuteBest);
    connectItem("niQuenor", [](TFormMain &m, QAction *) { showAbout(m); });

    auto *leave = qobject_cast<QToolButton *>(mainForm.Control(QStringLiteral("mtbLeaveWord")));
    // Null when the control is missing or is not a QToolButton; both stop the installation.
    if (!leave)
        throw FbError(QStringLiteral("installAccountCommands: no button mtbLeaveWord"));
    leave->setEnabled(true);
    QObject::connect(leave, &QToolButton::clicked, main, [main] { leaveWord(*main); });
}

} // namespace fb::app
