#include "app/widgets/wrapped_label.h"
#include "app/widgets/wrapped_text.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <utility>

namespace vemora::testing {
namespace {

constexpr int kRowWidth = 400;

// How many characters of `text` the first line of a layout of its own holds in `width`, and its height.
std::pair<qsizetype, qreal> firstLine(const QString &text, const QFont &font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    return {line.textLength(), line.height()};
}

// Texts far longer than one stretch of layout: no line is cut short where a stretch ends.
TEST(WrappedTextTest, AWordOfThousandsOfLettersFillsEveryLineButTheLast) {
    QFont font;
    font.setPixelSize(15);
    const auto [perLine, lineHeight] = firstLine(QString(400, QLatin1Char('w')), font, kRowWidth);
    ASSERT_GT(perLine, 10);
    const qsizetype letters = 5000;
    const qsizetype lines = (letters + perLine - 1) / perLine;

    const int height = WrappedText(QString(letters, QLatin1Char('w')), font).size(kRowWidth).height();
    EXPECT_EQ(qRound(height / lineHeight), lines);
}

TEST(WrappedTextTest, ParagraphsFarLongerThanAStretchBreakAsEachAlone) {
    QFont font;
    font.setPixelSize(15);
    const QString paragraph =
        QStringLiteral("The quick brown fox jumps over the lazy dog, again and again. ").repeated(5);
    const qreal lineHeight = firstLine(paragraph, font, kRowWidth).second;
    const auto lines = [&](const QString &text) {
        return qRound(WrappedText(text, font).size(kRowWidth).height() / lineHeight);
    };
    QStringList paragraphs;
    for (int count = 0; count < 60; ++count)
        paragraphs.append(paragraph);

    EXPECT_EQ(lines(paragraphs.join(QLatin1Char('\n'))), 60 * lines(paragraph));
}

// A selectable label of several lines: what the member drags over, from the first line to the last,
// is what they copy.
TEST(WrappedLabelTest, CopiesWhatIsDraggedOverAcrossItsLines) {
    WrappedLabel label(QStringLiteral("first line of the text\nsecond line\nthe last line"));
    label.setSelectable(true);
    label.resize(kRowWidth, label.heightForWidth(kRowWidth));
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    const int lineHeight = label.fontMetrics().height();

    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(0, lineHeight / 2));
    QMouseEvent drag(QEvent::MouseMove, QPointF(kRowWidth - 1, label.height() - lineHeight / 2),
                     label.mapToGlobal(QPointF(kRowWidth - 1, label.height() - lineHeight / 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&label, &drag);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(kRowWidth - 1, label.height() - lineHeight / 2));
    QTest::keySequence(&label, QKeySequence::Copy);

    EXPECT_EQ(QGuiApplication::clipboard()->text(), label.text());
}

} // namespace
} // namespace vemora::testing
