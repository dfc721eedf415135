/*
 * Builds papers as a list of blocks and lays them out on a paged device, as PDF bytes or a PDF
 * file. The builder calls only append blocks; nothing is measured until paintDocument runs Layout
 * over them twice, first without a painter to learn the page count, then with one to draw. Both
 * runs must move down the page by the same steps, or the total in the footers would be wrong.
 * pdfBytes sets resolution, page size and margins before painting, since Layout reads the device's
 * size when it is constructed.
 */
#include "print/PrintDocument.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace fb::print {

namespace {

const QString kFamily = QStringLiteral("WenQuanYi Micro Hei");
const QString kFontFile = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");

// Sizes in points.
constexpr double kTitleSize = 18;
constexpr double kHeadingSize = 13;
constexpr double kTextSize = 10.5;
constexpr double kTableSize = 9;
constexpr double kFooterSize = 7.5;

// Lays the blocks out and, when given a painter, paints them. Run once without a painter to
// count the pages, so that every footer can say how many there are.
class Layout {
public:
    // A null painter means measure only; pageCount is then never printed and may be 0. The
    // device's sizes are read once here, so they must be final.
    Layout(QPagedPaintDevice &device, QPainter *painter, const QString &footer, int pageCount)
        : m_device(device), m_painter(painter), m_footerText(footer), m_pageCount(pageCount)
    {
        // Device units in one point: at 300 dpi this is 300 / 72, about 4.17, so a 6 pt gap is 25
        // units.
        m_pt = device.logicalDpiY() / 72.0;
        m_width = device.width();
        m_footerHeight = lineHeight(font(kFooterSize)) * 2;
        m_bottom = device.height() - m_footerHeight;
    }

    void run(const std::vector<PrintBlock> &blocks)
    {
        for (const PrintBlock &b : blocks) {
            switch (b.kind) {
            case PrintBlock::Kind::Title:
                paragraph(b.text, font(kTitleSize, true), Qt::AlignHCenter, 10);
                break;
            case PrintBlock::Kind::Heading:
                // No gap at the top of a page. It is added before paragraph() calls ensure(), so
                // it counts in whether the heading fits.
                m_y += m_y > 0 ? 6 * m_pt : 0;
                paragraph(b.text, font(kHeadingSize, true), Qt::AlignLeft, 4);
                break;
            case PrintBlock::Kind::Text:
                paragraph(b.text, font(kTextSize), Qt::AlignLeft, 2);
                break;
            case PrintBlock::Kind::Table:
                table(b.headers, b.rows);
                break;
            case PrintBlock::Kind::Signatures:
                signatures(b.signers);
                break;
            case PrintBlock::Kind::PageBreak:
                newPage();
                break;
            }
        }
        // newPage() paints the footer of the page it leaves, so the last page still needs its own.
        // An empty document therefore gives one page with a footer.
        paintFooter();
    }

    int pages() const { return m_page; }

private:
    QFont font(double points, bool bold = false) const
    {
        QFont f(printFontFamily().isEmpty() ? QStringLiteral("sans") : printFontFamily());
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }

    // Metrics are taken for m_device, so that heights come in the same units as m_y.
    double lineHeight(const QFont &f) const { return QFontMetricsF(f, &m_device).height(); }
    double textWidth(const QFont &f, const QString &text) const
    {
        return QFontMetricsF(f, &m_device).horizontalAdvance(text);
    }

    void ensure(double height)
    {
        // The m_y > 0 test keeps a block taller than a page from leaving an empty page before it.
        if (m_y + height > m_bottom && m_y > 0)
            newPage();
    }

    void newPage()
    {
        // The footer must come first, while m_page and the device are still on the old page. The
        // counters below change in the measuring run too, which is how pages get counted.
        paintFooter();
        if (m_painter)
            m_device.newPage();
        ++m_page;
        m_y = 0;
    }

    void paintFooter()
    {
        if (!m_painter)
            return;
        const QFont f = font(kFooterSize);
        m_painter->setFont(f);
        m_painter->setPen(QPen(Qt::black, 0.5 * m_pt));
        const double top = m_device.height() - m_footerHeight * 0.8;
        m_painter->drawLine(QPointF(0, top), QPointF(m_width, top));
        const QString pages = QStringLiteral("第 %1 页 共 %2 页").arg(m_page).arg(m_pageCount);
        // The page numbers take their width first and the footer text is cut to what remains, so a
        // long text cannot run into them.
        const double pagesWidth = textWidth(f, pages) + 4 * m_pt;
        const QRectF left(0, top + 2 * m_pt, m_width - pagesWidth, m_footerHeight);
        m_painter->drawText(left, Qt::AlignLeft | Qt::AlignTop,
                            QFontMetricsF(f, &m_device).elidedText(m_footerText, Qt::ElideRight, left.width()));
        m_painter->drawText(QRectF(m_width - pagesWidth, top + 2 * m_pt, pagesWidth, m_footerHeight),
                            Qt::AlignRight | Qt::AlignTop, pages);
    }

    void paragraph(const QString &text, const QFont &f, Qt::Alignment align, double after)
    {
        const int flags = int(align) | Qt::TextWordWrap;
        // The huge height lets the text grow freely, so bounds holds its height once wrapped to
        // m_width. Drawing uses the same flags, or the lines could break elsewhere.
        const QRectF bounds = QFontMetricsF(f, &m_device).boundingRect(QRectF(0, 0, m_width, 1e9), flags, text);
        ensure(bounds.height());
        if (m_painter) {
            m_painter->setFont(f);
            m_painter->setPen(Qt::black);
            m_painter->drawText(QRectF(0, m_y, m_width, bounds.height() + 1), flags, text);
        }
        m_y += bounds.height() + after * m_pt;
    }

    std::vector<double> columnWidths(const QStringList &headers, const std::vector<QStringList> &rows) const
    {
        const QFont plain = font(kTableSize);
        const QFont bold = font(kTableSize, true);
        // Matches the 4 pt that row() leaves free on each side of a cell.
        const double padding = 8 * m_pt;
        std::vector<double> widths;
        for (int c = 0; c < headers.size(); ++c) {
            double w = textWidth(bold, headers[c]);
            // value() gives an empty string where a row is shorter than the headers; cells beyond
            // the headers are neither measured nor drawn.
            for (const QStringList &row : rows)
                w = std::max(w, textWidth(plain, row.value(c)));
            widths.push_back(w + padding);
        }
        double total = 0;
        for (double w : widths)
            total += w;
        // Without headers the total is 0 and the empty list returns here, before anything is
        // divided by the number of columns.
        if (total <= m_width) {
            // Narrower rows are spread over the page.
            for (double &w : widths)
                w *= total > 0 ? m_width / total : 1;
            return widths;
        }
        // Wider ones keep their narrow columns whole and cut the widest to one cap.
        std::vector<double> sorted = widths;
        // Going from narrow to wide, a column that fits an even share of what is left keeps its
        // width; the first that does not sets the cap. Widths 10, 20, 80, 90 on a page of 100:
        // shares are 25, then 30, then 70 / 2 = 35, so the result is 10, 20, 35, 35.
        std::sort(sorted.begin(), sorted.end());
        double below = 0;
        double cap = m_width / double(sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const double even = (m_width - below) / double(sorted.size() - i);
            if (sorted[i] > even) {
                cap = even;
                break;
            }
            below += sorted[i];
        }
        for (double &w : widths)
            w = std::min(w, cap);
        return widths;
    }

    void row(const QStringList &cells, const std::vector<double> &widths, double height, bool header)
    {
        // Measuring needs only the height, which is the same for each row because long cells are
        // cut, not wrapped.
        if (!m_painter) {
            m_y += height;
            return;
        }
        const QFont f = font(kTableSize, header);
        m_painter->setFont(f);
        const QFontMetricsF metrics(f, &m_device);
        double x = 0;
        if (header)
            m_painter->fillRect(QRectF(0, m_y, m_width, height), QColor(230, 230, 230));
        m_painter->setPen(QPen(Qt::black, 0.5 * m_pt));
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const QRectF cell(x, m_y, widths[c], height);
            m_painter->drawRect(cell);
            const QRectF inner = cell.adjusted(4 * m_pt, 0, -4 * m_pt, 0);
            m_painter->drawText(inner, Qt::AlignVCenter | (header ? Qt::AlignHCenter : Qt::AlignLeft),
                                metrics.elidedText(cells.value(int(c)), Qt::ElideRight, inner.width()));
            x += widths[c];
        }
        m_y += height;
    }

    void table(const QStringList &headers, const std::vector<QStringList> &rows)
    {
        const std::vector<double> widths = columnWidths(headers, rows);
        const double height = lineHeight(font(kTableSize)) * 1.3;
        // Room for the header and one row, so that a header is not left alone at the foot of a
        // page.
        ensure(height * 2);
        row(headers, widths, height, true);
        for (const QStringList &r : rows) {
            // ensure() would not do here, since the header has to be drawn again after the break.
            if (m_y + height > m_bottom) {
                newPage();
                row(headers, widths, height, true);
            }
            row(r, widths, height, false);
        }
        m_y += 6 * m_pt;
    }

    // One line for each who signs: "操作员（签名）：____  日期：____".
    void signatures(const QStringList &signers)
    {
        const QFont f = font(kTextSize);
        const double step = lineHeight(f) * 1.7;
        // Keeps all the signature lines on one page. The sum equals what is used below: one step
        // for each signer and half a step at the end.
        ensure(step * (signers.size() + 0.5));
        for (const QString &who : signers) {
            // Moved before drawing, because drawText at a point takes m_y as the baseline of the
            // text.
            m_y += step;
            if (m_painter) {
                m_painter->setFont(f);
                m_painter->setPen(QPen(Qt::black, 0.6 * m_pt));
                const QString caption = who + QStringLiteral("（签名）：");
                m_painter->drawText(QPointF(0, m_y), caption);
                const double lineEnd = m_width * 0.62;
                m_painter->drawLine(QPointF(textWidth(f, caption), m_y + 2 * m_pt), QPointF(lineEnd, m_y + 2 * m_pt));
                const QString date = QStringLiteral("日期：");
                m_painter->drawText(QPointF(lineEnd + 12 * m_pt, m_y), date);
                m_painter->drawLine(QPointF(lineEnd + 12 * m_pt + textWidth(f, date), m_y + 2 * m_pt),
                                    QPointF(m_width, m_y + 2 * m_pt));
            }
        }
        m_y += step * 0.5;
    }

    QPagedPaintDevice &m_device;
    QPainter *m_painter;
    QString m_footerText;
    int m_pageCount;
    double m_pt = 1;
    double m_width = 0;
    double m_bottom = 0;
    double m_footerHeight = 0;
    // Distance from the top of the page in device units; 0 means nothing is placed on it yet.
    double m_y = 0;
    int m_page = 1;
};

} // namespace

PrintDocument &PrintDocument::title(const QString &text)
{
    // The values follow the field order of PrintBlock: kind, text, headers, rows, signers. Fields
    // a kind does not use stay empty.
    m_blocks.push_back({PrintBlock::Kind::Title, text, {}, {}, {}});
    return *this;
}

PrintDocument &PrintDocument::heading(const QString &text)
{
    m_blocks.push_back({PrintBlock::Kind::Heading, text, {}, {}, {}});
    return *this;
}

PrintDocument &PrintDocument::text(const QString &text)
{
    m_blocks.push_back({PrintBlock::Kind::Text, text, {}, {}, {}});
    return *this;
}

PrintDocument &PrintDocument::table(const QStringList &headers, std::vector<QStringList> rows)
{
    m_blocks.push_back({PrintBlock::Kind::Table, {}, headers, std::move(rows), {}});
    return *this;
}

PrintDocument &PrintDocument::signatures(const QStringList &signers)
{
    m_blocks.push_back({PrintBlock::Kind::Signatures, {}, {}, {}, signers});
    return *this;
}

PrintDocument &PrintDocument::pageBreak()
{
    m_blocks.push_back({PrintBlock::Kind::PageBreak, {}, {}, {}, {}});
    return *this;
}

int paintDocument(const PrintDocument &document, QPagedPaintDevice &device)
{
    // This run finishes before the painter opens the device, and the 0 is harmless because only a
    // painting run prints the total.
    Layout count(device, nullptr, document.footer(), 0);
    count.run(document.blocks());
    QPainter painter(&device);
    Layout paint(device, &painter, document.footer(), count.pages());
    paint.run(document.blocks());
    painter.end();
    return paint.pages();
}

QByteArray pdfBytes(const PrintDocument &document, const QString &title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("QuenorFB"));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
        paintDocument(document, writer);
    }
    return bytes;
}

Status writePdf(const PrintDocument &document, const QString &path, const QString &title)
{
    const QByteArray bytes = pdfBytes(document, title);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target in commit(). After a failed or
    // short write commit() is skipped, so an existing file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Status::error(QStringLiteral("不能写入文件 %1：%2").arg(path, file.errorString()));
    return Status::ok();
}

QString printFontFamily()
{
    // The static runs the lookup once and keeps its result, even an empty one, so a font installed
    // later is noticed only after a restart.
    static const QString family = [] {
        if (QFontDatabase::families().contains(kFamily))
            return kFamily;
        const int id = QFontDatabase::addApplicationFont(kFontFile);
        const QStringList loaded = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return loaded.isEmpty() ? QString() : loaded.constFirst();
    }();
    return family;
}

} // namespace fb::print
