#include "app/ResultViewRecords.h"

#include "engine/TEVBook.h"
#include "engine/TEVItem.h"
#include "engine/TMextremeSide.h"
#include "model/TBan.h"
#include "model/TDSubject.h"
#include "model/TInst.h"
#include "model/TMSubject.h"
#include "model/TMarkItem.h"
#include "model/TMexpara.h"
#include "model/TStudent.h"
#include "model/TStudentFieldInfo.h"

#include <QLocale>

#include <cmath>

namespace fb::app {

namespace {

const QString kSN1 = QStringLiteral("SN1");
const QString kBWK = QStringLiteral("BWK");
const QString kWantBanSN1 = QStringLiteral("WantBanSN1");
const QString kSettledBanSN1 = QStringLiteral("SettledBanSN1");
const QString kXingming = QStringLiteral("Xingming");
const QString kNOS = QStringLiteral("NOS");

QString markField(const TMSubject &s) { return s.Name() + QStringLiteral("|Mark"); }
QString orderField(const TMSubject &s) { return s.Name() + QStringLiteral("|OrderHL"); }
QString maverageField(const TMSubject &s) { return s.Name() + QStringLiteral("|Maverage"); }
QString itemField(const TDSubject &d, const TDivisionItem &item)
{
    return d.Name() + QLatin1Char('|') + item.Division();
}

QString twoDecimals(double value)
{
    return QLocale::c().toString(std::isfinite(value) ? value : 0.0, 'f', 2);
}

std::vector<TDivisionItem *> evItems(const TDSubject &d)
{
    std::vector<TDivisionItem *> items;
    d.GetEVDivisionItems(items);
    return items;
}

} // namespace

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0.0;
    const double scale = std::pow(10.0, decimals);
    // Through the shortest decimal text, so 85.3335 (stored as 85.33349999…) counts as a half.
    const double scaled = QLocale::c().toString(value * scale, 'g', 15).toDouble();
    const double floor = std::floor(scaled);
    const double diff = scaled - floor;
    double rounded = floor;
    if (diff > 0.5)
        rounded = floor + 1;
    else if (diff == 0.5)
        rounded = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
    return rounded / scale;
}

QList<FieldDef> StudentViewFields(const TInst &inst, bool withSettledBan)
{
    const bool allStudents = withSettledBan;
    QList<FieldDef> fields{{kSN1, QMetaType::Int, 0},
                           {kBWK, QMetaType::QString, 10},
                           {kWantBanSN1, QMetaType::Int, 0}};
    if (withSettledBan)
        fields.append({kSettledBanSN1, QMetaType::Int, 0});
    fields.append({kXingming, QMetaType::QString, 20});
    for (const auto &s : *inst.MSubjects()) {
        fields.append({markField(*s), QMetaType::Double, 0});
        fields.append({orderField(*s), allStudents ? QMetaType::Int : QMetaType::Short, 0});
    }
    for (const auto &d : *inst.DSubjects())
        fields.append({d->Name(), QMetaType::QString, 2 * d->GetMaxLengthOfDivisionItems()});
    for (const auto &n : *inst.Notes())
        fields.append({n->Name(), QMetaType::QString, 2 * n->GetMaxLengthOfValues()});
    return fields;
}

QList<GridColumn> StudentViewColumns(const TInst &inst, bool withSettledBan, bool wantBanVisible)
{
    QList<GridColumn> columns;
    for (const auto &f : *inst.StudentFieldInfos()) {
        switch (f->StudentFieldKind()) {
        case sfkSN1:
            columns.append({kSN1, f->Name(), 20});
            break;
        case sfkXingming: {
            GridColumn c{kXingming, f->Name(), 40};
            c.footers = {QString::number(inst.Students()->Count())};
            columns.append(c);
            break;
        }
        case sfkWantBan: {
            GridColumn c{kWantBanSN1, f->Name(), 20};
            c.visible = wantBanVisible;
            columns.append(c);
            break;
        }
        case sfkSettledBan:
            if (withSettledBan)
                columns.append({kSettledBanSN1, f->Name(), 20});
            break;
        case sfkMSubjectDK:
        case sfkMSubjectXK: {
            const TMSubject *s = f->LinkedObjectAsMSubject();
            GridColumn c{markField(*s), s->Name(), 50};
            c.footers = {QString()};
            columns.append(c);
            break;
        }
        case sfkDSubject:
            columns.append({f->LinkedObjectAsDSubject()->Name(), f->Name(), 50});
            break;
        case sfkNote:
            columns.append({f->LinkedObjectAsNote()->Name(), f->Name(), 64});
            break;
        case sfkXingmingYin:
        case sfkBWK:
            break;
        }
    }
    return columns;
}

void ViewRecord_全纪录填写(MemTable &table, int row, const TStudent &student, bool withSettledBan)
{
    const TInst &inst = *student.Inst();
    table.setValue(row, kSN1, student.SN1());
    table.setValue(row, kBWK, BWKToString(student.BWK()));
    table.setValue(row, kWantBanSN1, student.WantBanSN1() > 0 ? QVariant(student.WantBanSN1()) : QVariant());
    if (withSettledBan)
        table.setValue(row, kSettledBanSN1,
                       student.SettledBan() ? QVariant(student.SettledBan()->SN1()) : QVariant());
    table.setValue(row, kXingming, student.Xingming());
    for (const auto &s : *inst.MSubjects()) {
        const TStudentMSubject &m = student.MSubjects().at(size_t(s->Index()));
        table.setValue(row, markField(*s), m.MarkIsNull ? QVariant() : QVariant(m.MarkValue));
        table.setValue(row, orderField(*s), m.MarkItem ? QVariant(m.MarkItem->OrderHL()) : QVariant());
    }
    for (const auto &d : *inst.DSubjects())
        table.setValue(row, d->Name(), student.DSubjects().at(size_t(d->Index())).DivisionedItemAsString);
    for (const auto &n : *inst.Notes())
        table.setValue(row, n->Name(), student.Notes().at(size_t(n->Index())).Value);
}

void ViewDataSet_全纪录填写(MemTable &table, const TInst &inst)
{
    table.clearRows();
    table.open();
    for (const auto &student : *inst.Students())
        ViewRecord_全纪录填写(table, table.appendRow(), *student, true);
}

void ViewDataSet_局部字段刷新_录取班级(MemTable &table, const TInst &inst)
{
    for (const auto &student : *inst.Students()) {
        const int row = table.findRow(kSN1, student->SN1());
        if (row >= 0)
            table.setValue(row, kSettledBanSN1,
                           student->SettledBan() ? QVariant(student->SettledBan()->SN1()) : QVariant());
    }
}

void View_录取学生填写(MemTable &table, const TBan &ban)
{
    table.clearRows();
    table.open();
    for (const TStudent *student : ban.Students())
        ViewRecord_全纪录填写(table, table.appendRow(), *student, false);
}

QString MexparaFieldName(const TMSubject &subject, TMextremeKind side, int j)
{
    return subject.Name() + QStringLiteral("|ME") + MextremeKindToENChar(side) +
           QStringLiteral("|Mexpara") + QString::number(j);
}

QList<FieldDef> MextremeSideFields(const TInst &, const TMSubject &subject, TMextremeKind side)
{
    QList<FieldDef> fields;
    const TMexparas &paras = *subject.MextremeSide(side)->Mexparas();
    for (int j = 0; j < paras.Count(); ++j)
        fields.append({MexparaFieldName(subject, side, j), QMetaType::Double, 0});
    return fields;
}

QList<GridColumn> MextremeSideColumns(const TInst &inst, const TMSubject &subject, TMextremeKind side)
{
    QList<GridColumn> columns;
    const TMexparas &paras = *subject.MextremeSide(side)->Mexparas();
    const QString direction = QString(MextremeKindToCHChar(side)) + QStringLiteral("分方向");
    const QString prefix = (&subject == inst._总分MSubject()) ? direction : subject.Name() + direction;
    for (int j = 0; j < paras.Count(); ++j)
        columns.append({MexparaFieldName(subject, side, j), prefix + QLatin1Char('|') + paras.at(j)->Title(), 25});
    return columns;
}

QList<FieldDef> ResultViewFields(const TInst &inst)
{
    QList<FieldDef> fields{{kSN1, QMetaType::Short, 0}, {kNOS, QMetaType::Short, 0}};
    for (const auto &s : *inst.MSubjects()) {
        fields.append({maverageField(*s), QMetaType::Double, 0});
        // "|EV" is never filled or shown: left out.
    }
    for (const auto &d : *inst.DSubjects())
        for (const auto &item : *d->DivisionItems())
            fields.append({itemField(*d, *item), QMetaType::Int, 0});
    if (inst.PVStyle() == pvs计数)
        for (const auto &s : *inst.MSubjects())
            for (TMextremeKind side : kMextremeSides)
                fields.append(MextremeSideFields(inst, *s, side));
    return fields;
}

QList<GridColumn> ResultViewColumns(const TInst &inst)
{
    QList<GridColumn> columns;
    GridColumn ban{kSN1, QStringLiteral("班级"), 80};
    ban.footers = {QStringLiteral("各班均差"), QStringLiteral("最大相差")};
    ban.boldFirstFooter = true;
    columns.append(ban);
    for (const auto &s : *inst.MSubjects()) {
        GridColumn c{maverageField(*s), s->Name(), 80};
        c.footers = {QStringLiteral("--"), QStringLiteral("--")};
        c.boldFirstFooter = true;
        columns.append(c);
    }
    for (const auto &d : *inst.DSubjects())
        for (const TDivisionItem *item : evItems(*d))
            columns.append({itemField(*d, *item), itemField(*d, *item), 20});
    columns.append({kNOS, QStringLiteral("人数"), 40});
    if (inst.PVStyle() == pvs计数)
        for (const auto &s : *inst.MSubjects())
            for (TMextremeKind side : kMextremeSides)
                columns.append(MextremeSideColumns(inst, *s, side));
    return columns;
}

void WriteToResultView(MemTable &table, const TInst &inst)
{
    table.clearRows();
    table.open();
    const TEVBook &book = *inst.EVBook();
    for (const auto &ban : *inst.Bans()) {
        const int row = table.appendRow();
        const size_t k = size_t(ban->Index());
        table.setValue(row, kSN1, ban->SN1());
        table.setValue(row, kNOS, ban->NOS());
        for (const auto &s : *inst.MSubjects()) {
            const TEVMSubject *ev = book.MSubject(s->Index());
            if (ev && ev->Maverage && k < ev->Maverage->Settled各班均值Array().size())
                table.setValue(row, maverageField(*s), RoundHalfEven(ev->Maverage->Settled各班均值Array()[k], 3));
            if (inst.PVStyle() != pvs计数)
                continue;
            for (TMextremeKind side : kMextremeSides) {
                const TMextremeSide &ms = *s->MextremeSide(side);
                const TMexparas &paras = *ms.Mexparas();
                for (int j = 0; j < paras.Count(); ++j) {
                    const TMexpara *p = paras.at(j);
                    double value = 0.0;
                    if (p->NeedEV() && p->EV() && k < p->EV()->Settled各班积数Array().size()) {
                        const double figure = p->EV()->Settled各班积数Array()[k];
                        value = ms.PVStyle() == pvs计数 ? figure : RoundHalfEven(figure, 4);
                    }
                    table.setValue(row, MexparaFieldName(*s, side, j), value);
                }
            }
        }
        for (const auto &d : *inst.DSubjects())
            for (TDivisionItem *item : evItems(*d))
                if (const TEVDivisionItem *ev = item->EV(); ev && k < ev->Settled各班积数Array().size())
                    table.setValue(row, itemField(*d, *item), int(std::lround(ev->Settled各班积数Array()[k])));
    }
}

void SetResultFooters(MemTable &table, const TInst &inst)
{
    const TEVBook &book = *inst.EVBook();
    for (const auto &s : *inst.MSubjects()) {
        QString ad = QStringLiteral("--");
        QString maxD = QStringLiteral("--");
        TEVMSubject *ev = book.MSubject(s->Index());
        if (inst.Executed() && ev && ev->Maverage) {
            ad = twoDecimals(ev->Maverage->GetADOfSettled各班均值Array());
            maxD = twoDecimals(ev->Maverage->GetMaxDValueOfSettled各班均值Array());
        }
        table.ResetFooterOfColumn(s->Name(), 0, ad);
        table.ResetFooterOfColumn(s->Name(), 1, maxD);
    }
}

} // namespace fb::app
