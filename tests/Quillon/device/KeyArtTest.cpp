#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Quillon/device/KeyArt.h"

using namespace quillon;

namespace {

const std::string playIcon = "\u23EF\uFE0F";
const std::string noteIcon = "\U0001F3B5";

PadBinding keyBinding(std::string name, std::optional<std::string> icon = std::nullopt,
                      std::optional<std::string> color = std::nullopt)
{
    PadBinding binding(PadControl::key(1), std::move(name));
    binding.icon = std::move(icon);
    binding.color = std::move(color);
    return binding;
}

QImage decoded(const std::optional<std::vector<std::uint8_t>>& bytes)
{
    if (!bytes) return {};
    QImage image;
    image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "JPEG");
    return image.convertToFormat(QImage::Format_RGB32);
}

// Mean absolute difference per channel; small for two encodings of the same picture.
double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return 255;
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return total / (3.0 * a.width() * a.height());
}

QColor meanColor(const QImage& image, QRect area)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    }
    return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

// The middle of a placed line's glyph box, in top-down coordinates.
double verticalCentre(const KeyArt::Placed& p) { return p.origin.y() - (p.line.ascent() - p.line.descent()) / 2; }

bool hasColourEmojiFont() { return QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")); }

}  // namespace

TEST(KeyArtLuminance, MatchesTheWcagFormulaOnBothSidesOfTheLinearKnee)
{
    struct Case {
        double r, g, b, expected, tolerance;
    };
    const std::vector<Case> cases = {
        {1, 1, 1, 1.0, 1e-9},
        {0, 0, 0, 0.0, 1e-9},
        {1, 0, 0, 0.2126, 1e-9},
        {0, 1, 0, 0.7152, 1e-9},
        {0, 0, 1, 0.0722, 1e-9},
        // 10/255 sits just under the knee and is divided linearly; 11/255 goes through the power.
        {10 / 255.0, 10 / 255.0, 10 / 255.0, (10 / 255.0) / 12.92, 1e-12},
        {11 / 255.0, 11 / 255.0, 11 / 255.0, std::pow((11 / 255.0 + 0.055) / 1.055, 2.4), 1e-12},
        {0x1d / 255.0, 0xb9 / 255.0, 0x54 / 255.0, 0.36, 0.01},
        {0xb2 / 255.0, 0xb2 / 255.0, 0xb2 / 255.0, 0.445, 0.001},
        {0xb3 / 255.0, 0xb3 / 255.0, 0xb3 / 255.0, 0.451, 0.001},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(KeyArt::luminance(c.r, c.g, c.b), c.expected, c.tolerance) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(KeyArtInk, TurnsDarkOnlyAboveTheThreshold)
{
    const QColor white(255, 255, 255);
    const QColor dark(17, 17, 17);
    const std::vector<std::pair<std::optional<std::string>, QColor>> cases = {
        {"#ffffff", dark},
        {"#b3b3b3", dark},
        {"#b2b2b2", white},
        {"#1db954", white},
        {"#1c1c1e", white},
        {std::nullopt, white},
    };
    for (const auto& [color, expected] : cases) {
        EXPECT_EQ(KeyArt::ink(KeyArt::background(color)), expected) << color.value_or("(none)");
    }
}

TEST(KeyArtInk, IsTheColourTheTextIsDrawnIn)
{
    const auto light = KeyArt::drawUpright("", "HHHH", "#b2b2b2");
    const auto dark = KeyArt::drawUpright("", "HHHH", "#b3b3b3");
    ASSERT_TRUE(light && dark);
    int brightest = 0;
    int darkest = 255;
    for (int y = 0; y < KeyArt::side; ++y) {
        for (int x = 0; x < KeyArt::side; ++x) {
            brightest = std::max(brightest, qGray(light->pixel(x, y)));
            darkest = std::min(darkest, qGray(dark->pixel(x, y)));
        }
    }
    EXPECT_GE(brightest, 235);
    EXPECT_LE(darkest, 40);
}

TEST(KeyArtBackground, UsesOnlyHashAndSixHexDigitsElseTheDefault)
{
    const KeyArt::Rgb fallback{0x1c / 255.0, 0x1c / 255.0, 0x1e / 255.0};
    const KeyArt::Rgb spotify{0x1d / 255.0, 0xb9 / 255.0, 0x54 / 255.0};
    const std::vector<std::pair<std::optional<std::string>, KeyArt::Rgb>> cases = {
        {"#1DB954", spotify},
        {"#1db954", spotify},
        {std::nullopt, fallback},
        {"1db954", fallback},
        {"#1db95", fallback},
        {"#1db9541", fallback},
        {"green", fallback},
        {"", fallback},
        {"#1db95g", fallback},
        {"#+1db95", fallback},
        {" #1db954", fallback},
        {"#-1db95", fallback},
    };
    for (const auto& [color, expected] : cases) {
        const std::string label = color.value_or("(none)");
        EXPECT_EQ(KeyArt::background(color), expected) << label;
        // The fill reaches the corners, which no text touches.
        const auto image = KeyArt::drawUpright("", "X", color);
        ASSERT_TRUE(image) << label;
        const QRgb expectedPixel = qRgb(static_cast<int>(std::lround(expected.r * 255)),
                                        static_cast<int>(std::lround(expected.g * 255)),
                                        static_cast<int>(std::lround(expected.b * 255)));
        EXPECT_EQ(image->pixel(0, 0), expectedPixel) << label;
        EXPECT_EQ(image->pixel(63, 63), expectedPixel) << label;
    }
}

TEST(KeyArtWrap, FindsTheLargestSizeAndFallsBackToOneLineAtEight)
{
    const std::string tooLong = "Supercalifragilisticexpialidocious";
    const std::string manyWords = "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike";
    const std::vector<std::pair<std::string, KeyArt::Wrapped>> cases = {
        {"Play", {{"Play"}, 16}},
        {"I I", {{"I I"}, 16}},
        // Every kind of white space separates words; the line joins them with one space.
        {"I\tI\n I\u2003I", {{"I I I I"}, 16}},
        {tooLong, {{tooLong}, 8}},
        {manyWords, {{manyWords}, 8}},
        {"", {{}, 16}},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(KeyArt::wrap(name), expected) << name;
}

TEST(KeyArtWrap, LongerNamesBreakIntoAtMostThreeLinesThatFit)
{
    // The second is too long for three lines at 16 and must come down in size.
    const std::vector<std::pair<std::string, int>> cases = {
        {"Buzz My Phone", 16},
        {"Turn the living room lights off", 15},
    };
    for (const auto& [name, largest] : cases) {
        const KeyArt::Wrapped wrapped = KeyArt::wrap(name);
        EXPECT_GE(wrapped.lines.size(), 2u) << name;
        EXPECT_LE(wrapped.lines.size(), 3u) << name;
        EXPECT_GE(wrapped.size, 8) << name;
        EXPECT_LE(wrapped.size, largest) << name;
        std::string joined;
        for (const std::string& l : wrapped.lines) {
            EXPECT_LE(KeyArt::line(l, wrapped.size).width(), 58) << name << ": " << l;
            joined += (joined.empty() ? "" : " ") + l;
        }
        EXPECT_EQ(joined, name);
    }
}

TEST(KeyArtLine, BreaksAndTabsInsideTheTextAreDrawnAsSpaces)
{
    const double spaced = KeyArt::line("Lights Off", 11).width();
    EXPECT_NEAR(KeyArt::line("Lights\tOff", 11).width(), spaced, 0.5);
    EXPECT_NEAR(KeyArt::line("Lights\nOff", 11).width(), spaced, 0.5);
    EXPECT_NEAR(KeyArt::line("Lights\u2028Off", 11).width(), spaced, 0.5);
}

TEST(KeyArtLine, WidthIsTheAdvanceWithoutTheLastGlyphsOverhang)
{
    // "f" and "y" reach past their advance; counting that shrinks names that fit and shifts the centring.
    const std::vector<std::pair<std::string, int>> cases = {{"Play", 16}, {"fff", 11}, {"Screenshot", 10}};
    for (const auto& [text, size] : cases) {
        const KeyArt::Line typeset = KeyArt::line(text, size);
        const auto families = typeset.fontFamilies();
        ASSERT_EQ(families.size(), 1u) << text;
        QFont font(families[0]);
        font.setWeight(QFont::DemiBold);
        font.setPixelSize(size);
        EXPECT_NEAR(typeset.width(), QFontMetricsF(font).horizontalAdvance(QString::fromStdString(text)), 0.01)
            << text << " at " << size;
    }
}

TEST(KeyArtArrange, IconAboveNameBothCentred)
{
    const auto placed = KeyArt::arrange(noteIcon, "Spotify", Qt::white);
    ASSERT_EQ(placed.size(), 2u);
    const auto& icon = placed[0];
    const auto& name = placed[1];
    EXPECT_EQ(icon.line.size(), 30);
    EXPECT_NEAR(verticalCentre(icon), 26, 1e-9);
    EXPECT_NEAR(icon.origin.x(), (64 - icon.line.width()) / 2, 1e-9);
    EXPECT_EQ(name.line.text().toStdString(), "Spotify");
    EXPECT_EQ(name.line.size(), 11);
    EXPECT_NEAR(verticalCentre(name), 53, 1e-9);
    EXPECT_NEAR(name.origin.x(), (64 - name.line.width()) / 2, 1e-9);
}

TEST(KeyArtArrange, IconAloneSitsLower)
{
    const auto placed = KeyArt::arrange(noteIcon, "", Qt::white);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NEAR(verticalCentre(placed[0]), 33, 1e-9);
}

TEST(KeyArtArrange, WideIconShrinksInStepsOfTwoDownToTen)
{
    const std::string four = noteIcon + noteIcon + noteIcon + noteIcon;
    const auto placed = KeyArt::arrange(four, "", Qt::white);
    ASSERT_EQ(placed.size(), 1u);
    const int size = placed[0].line.size();
    EXPECT_EQ(size % 2, 0);
    EXPECT_GE(size, 10);
    EXPECT_LT(size, 30);
    EXPECT_LE(placed[0].line.width(), 56);
    EXPECT_GT(KeyArt::line(four, size + 2).width(), 56) << "a larger size would have fitted";

    std::string many;
    for (int i = 0; i < 12; ++i)
        many += noteIcon;
    EXPECT_EQ(KeyArt::arrange(many, "", Qt::white)[0].line.size(), 10);
}

TEST(KeyArtArrange, NameUnderAnIconIsNeverWrapped)
{
    const std::string longName = "Buzz My Phone Right Now Please";
    const auto placed = KeyArt::arrange(noteIcon, longName, Qt::white);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].line.text().toStdString(), longName);
    EXPECT_EQ(placed[1].line.size(), 7);

    const auto medium = KeyArt::arrange(noteIcon, "Screenshot", Qt::white);
    EXPECT_LE(medium[1].line.size(), 11);
    EXPECT_TRUE(medium[1].line.width() <= 58 || medium[1].line.size() == 7);
}

TEST(KeyArtArrange, WrappedLinesAreSpacedAndCentredOnTheKey)
{
    const auto one = KeyArt::arrange("", "Play", Qt::white);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(verticalCentre(one[0]), 32, 1e-9);

    const auto placed = KeyArt::arrange("", "Turn the living room lights off", Qt::white);
    ASSERT_GE(placed.size(), 2u);
    const int size = placed[0].line.size();
    double sum = 0;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].line.size(), size);
        EXPECT_NEAR(placed[i].origin.x(), (64 - placed[i].line.width()) / 2, 1e-9);
        if (i > 0) {
            EXPECT_NEAR(verticalCentre(placed[i]) - verticalCentre(placed[i - 1]), size * 1.15, 1e-9);
        }
        sum += verticalCentre(placed[i]);
    }
    EXPECT_NEAR(sum / static_cast<double>(placed.size()), 32, 1e-9);
}

TEST(KeyArtJpeg, NothingToDrawGivesNone)
{
    const std::vector<PadBinding> empty = {
        keyBinding(""),
        keyBinding("", ""),
        keyBinding(" \n\t", "  "),
        keyBinding("\u2003", std::nullopt, "#ff0000"),
    };
    for (const PadBinding& binding : empty)
        EXPECT_FALSE(KeyArt::jpeg(binding, 90)) << binding.name;
}

TEST(KeyArtJpeg, DecodesAsA64By64JpegOnTheBindingsColour)
{
    const std::vector<PadBinding> bindings = {
        keyBinding("Spotify", noteIcon, "#1db954"),
        keyBinding("Spotify", std::nullopt, "#1db954"),
        keyBinding("", noteIcon, "#1db954"),
    };
    for (const PadBinding& binding : bindings) {
        const auto bytes = KeyArt::jpeg(binding, 90);
        ASSERT_TRUE(bytes);
        ASSERT_GE(bytes->size(), 3u);
        EXPECT_EQ((*bytes)[0], 0xFF);
        EXPECT_EQ((*bytes)[1], 0xD8);
        const QImage image = decoded(bytes);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(64, 64));
        const QColor corner = meanColor(image, QRect(0, 0, 4, 4));
        EXPECT_NEAR(corner.red(), 0x1d, 8);
        EXPECT_NEAR(corner.green(), 0xb9, 8);
        EXPECT_NEAR(corner.blue(), 0x54, 8);
    }
}

TEST(KeyArtRotation, TurnsAMarkedCornerClockwise)
{
    QImage upright(64, 64, QImage::Format_RGB32);
    upright.fill(QColor(20, 20, 20));
    QPainter painter(&upright);
    painter.fillRect(QRect(0, 0, 16, 16), QColor(230, 30, 30));
    painter.end();

    const QRect topLeft(2, 2, 12, 12), topRight(50, 2, 12, 12), bottomRight(50, 50, 12, 12), bottomLeft(2, 50, 12, 12);
    const std::vector<std::pair<int, QRect>> cases = {
        {0, topLeft},
        {90, topRight},
        {180, bottomRight},
        {270, bottomLeft},
        {-90, bottomLeft},
        {450, topRight},
    };
    for (const auto& [rotation, marked] : cases) {
        const auto turned = KeyArt::rotated(upright, rotation);
        ASSERT_TRUE(turned);
        const QImage image = decoded(KeyArt::encode(*turned));
        ASSERT_EQ(image.size(), QSize(64, 64)) << rotation;
        for (const QRect& corner : {topLeft, topRight, bottomRight, bottomLeft}) {
            const QColor c = meanColor(image, corner);
            if (corner == marked) {
                EXPECT_GT(c.red(), 180) << rotation;
                EXPECT_LT(c.green(), 80) << rotation;
            } else {
                EXPECT_LT(c.red(), 60) << rotation;
            }
        }
    }
}

TEST(KeyArtRotation, JpegIsTheUprightPictureTurnedByTheSetting)
{
    const PadBinding binding = keyBinding("Screenshot", "A", "#0a84ff");
    const QImage upright = decoded(KeyArt::jpeg(binding, 0));
    ASSERT_FALSE(upright.isNull());
    for (int rotation : {90, 180, 270}) {
        const QImage turned = decoded(KeyArt::jpeg(binding, rotation));
        const QImage expected = upright.transformed(QTransform().rotate(rotation));
        const QImage opposite = upright.transformed(QTransform().rotate(-rotation));
        EXPECT_LT(meanDifference(turned, expected), 3) << rotation;
        if (rotation != 180) {
            EXPECT_GT(meanDifference(turned, opposite), 8) << rotation;
        }
    }
}

TEST(KeyArtJpeg, LeadingAndTrailingWhiteSpaceChangeNothing)
{
    const std::vector<std::pair<PadBinding, PadBinding>> cases = {
        {keyBinding("  Spotify\t", " " + noteIcon + "\n", "#1db954"), keyBinding("Spotify", noteIcon, "#1db954")},
        {keyBinding("\n Play \u2003"), keyBinding("Play")},
        {keyBinding(" ", " " + noteIcon), keyBinding("", noteIcon)},
    };
    for (const auto& [padded, plain] : cases) {
        const auto a = KeyArt::jpeg(padded, 90);
        const auto b = KeyArt::jpeg(plain, 90);
        ASSERT_TRUE(a && b) << plain.name;
        EXPECT_EQ(*a, *b) << plain.name;
    }
}

TEST(KeyArtEmoji, IconsComeFromTheColourEmojiFaceAlone)
{
    if (!hasColourEmojiFont()) GTEST_SKIP() << "Noto Color Emoji is not installed";
    // One face per icon: a selector or keycap set in another face would split the emoji and
    // centre it with the wrong metrics.
    const std::vector<std::string> icons = {noteIcon, playIcon, "\u00A9\uFE0F", "1\uFE0F\u20E3"};
    for (const std::string& icon : icons) {
        const auto families = KeyArt::line(icon, 30).fontFamilies();
        ASSERT_EQ(families.size(), 1u) << icon;
        EXPECT_EQ(families[0].toStdString(), "Noto Color Emoji") << icon;
    }
    // Text beside an emoji stays in the UI face.
    const auto mixed = KeyArt::line("Hi " + noteIcon, 11).fontFamilies();
    EXPECT_EQ(mixed.size(), 2u);
    EXPECT_EQ(std::count(mixed.begin(), mixed.end(), QStringLiteral("Noto Color Emoji")), 1);
}

TEST(KeyArtEmoji, IconIsDrawnInColourNotAsAMonochromeGlyph)
{
    if (!hasColourEmojiFont()) GTEST_SKIP() << "Noto Color Emoji is not installed";
    // Noto's musical note is grey by design, so the heart stands in for a plain emoji here.
    for (const std::string& icon : {std::string("\U0001F49A"), playIcon}) {
        const auto image = KeyArt::drawUpright(icon, "", "#808080");
        ASSERT_TRUE(image);
        int saturated = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const QRgb p = image->pixel(x, y);
                const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
                const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
                if (high - low > 80) ++saturated;
            }
        }
        // Text ink is white or grey on a grey key; only a colour glyph brings saturated pixels.
        EXPECT_GT(saturated, 40) << icon;
    }
}
