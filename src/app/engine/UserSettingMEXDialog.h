#pragma once
// TFMUserSettingMEX "系统设置-高低分均衡": the logged-in user's defaults for extreme-mark
// balancing — the basis of segments (名次 / 分值) and whether new tasks get high-side and
// low-side segments automatically. OK saves them to the store and, once saved, into the
// logged-in user's record; a failed save says "保存失败！" and keeps the dialog open.
// The context is not owned; a user must be logged in.

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace fb::app {

class AppContext;

class TFMUserSettingMEX : public QDialog {
    Q_OBJECT
public:
    explicit TFMUserSettingMEX(AppContext &context, QWidget *parent = nullptr);

    QComboBox *PBSCombo() const { return m_edPBS; }
    QCheckBox *HighCheck() const { return m_ckMEH; }
    QCheckBox *LowCheck() const { return m_ckMEL; }

    void accept() override;

private:
    AppContext &m_context;
    QComboBox *m_edPBS;
    QCheckBox *m_ckMEH;
    QCheckBox *m_ckMEL;
};

} // namespace fb::app
