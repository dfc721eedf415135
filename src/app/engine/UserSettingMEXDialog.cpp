/*
 * Edits the logged-in user's defaults for high and low mark balancing. The constructor fills the
 * widgets from the user record in the context, and accept() collects them into a separate value,
 * sends that to the server and copies it into the same record only after success. Cancelling
 * therefore leaves both the store and the record as they were.
 */
#include "app/engine/UserSettingMEXDialog.h"

#include "app/AppContext.h"
#include "app/MessageBox.h"
#include "app/DialogParts.h"
#include "model/EngineSettingFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace fb::app {

TFMUserSettingMEX::TFMUserSettingMEX(AppContext &context, QWidget *parent)
    : QDialog(parent),
      m_context(context),
      m_edPBS(new QComboBox(this)),
      m_ckMEH(new QCheckBox(settingLabel(engineSettingField("AutoGenHMexparas")), this)),
      m_ckMEL(new QCheckBox(settingLabel(engineSettingField("AutoGenLMexparas")), this))
{
    setObjectName(QStringLiteral("TFMUserSettingMEX"));
    setWindowTitle(QStringLiteral("系统设置-高低分均衡"));
    const storage::UserInfo &user = context.User();
    m_edPBS->setObjectName(QStringLiteral("edPBS"));
    m_edPBS->addItems({QStringLiteral("名次"), QStringLiteral("分值")});
    // Any stored text other than "分值", an empty one included, selects the first row, "名次".
    m_edPBS->setCurrentIndex(user.PBStyle == QStringLiteral("分值") ? 1 : 0);
    m_ckMEH->setObjectName(QStringLiteral("ckMEH"));
    m_ckMEL->setObjectName(QStringLiteral("ckMEL"));
    m_ckMEH->setChecked(user.engine.AutoGenHMexparas);
    m_ckMEL->setChecked(user.engine.AutoGenLMexparas);

    auto *basis = new QFormLayout;
    basis->addRow(settingLabel(engineSettingField("PBStyle")), m_edPBS);
    auto *group = new QGroupBox(QStringLiteral("新建任务自动启用"), this);
    auto *checks = new QVBoxLayout(group);
    checks->addWidget(m_ckMEH);
    checks->addWidget(m_ckMEL);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(basis);
    layout->addWidget(group);
    layout->addLayout(okCancelRow(this, namedButton(this, "btnOK", QStringLiteral("确定"))));
    setMinimumWidth(320);
}

void TFMUserSettingMEX::accept()
{
    storage::UserSettingMEX values;
    // The visible text itself is what gets stored and what the constructor compares with, so
    // rewording or translating the items would change the saved values.
    values.PBStyle = m_edPBS->currentText();
    values.AutoGenHMexparas = m_ckMEH->isChecked();
    values.AutoGenLMexparas = m_ckMEL->isChecked();
    storage::UserInfo &user = m_context.User();
    const storage::Server *server = m_context.Server();
    // Having no server counts as a failed save and takes the same path as an error from the store.
    const Status saved = server ? server->TrySaveUserSettingMEX(user.UserCode, values)
                                : Status::error(QStringLiteral("保存失败！"));
    if (!saved) {
        MessageBox::critical(this, saved.message());
        return;
    }
    // Copied only now, so a failed save cannot leave the session with settings the store lacks.
    user.PBStyle = values.PBStyle;
    user.engine.AutoGenHMexparas = values.AutoGenHMexparas;
    user.engine.AutoGenLMexparas = values.AutoGenLMexparas;
    QDialog::accept();
}

} // namespace fb::app
