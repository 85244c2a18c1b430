#include "Quillon/device/KeyArt.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImageWriter>
#include <QPainter>
#include <QRawFont>
#include <QTextCharFormat>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "core/Text.h"

namespace quillon::KeyArt {

namespace {

constexpr int iconStartSize = 30;
constexpr int iconSmallestSize = 10;
constexpr double iconMaxWidth = 56;
constexpr int nameStartSize = 11;
constexpr int nameSmallestSize = 7;
constexpr int wrapStartSize = 16;
constexpr int wrapSmallestSize = 8;
constexpr double lineMaxWidth = 58;
constexpr std::size_t maxLines = 3;
constexpr double lineSpacing = 1.15;
constexpr double iconCentreWithName = 26;
constexpr double iconCentreAlone = 33;
constexpr double nameCentre = 53;
constexpr int darkInk = 17;

// The faces every key is drawn with, looked up once: the desktop's sans-serif face, and the
// colour emoji face that icons fall back to (empty when it is not installed).
struct Faces {
    QString ui;
    QString emoji;
    QRawFont uiRaw;
    QRawFont emojiRaw;
};

const Faces& faces()
{
    static const Faces resolved = [] {
        Faces f;
        QFont sans(QStringLiteral("sans-serif"));
        sans.setStyleHint(QFont::SansSerif);
        sans.setWeight(QFont::DemiBold);
        f.ui = QFontInfo(sans).family();
        sans.setFamily(f.ui);
        f.uiRaw = QRawFont::fromFont(sans);
        const QString emoji = QStringLiteral("Noto Color Emoji");
        if (QFontDatabase::families().contains(emoji)) {
            f.emoji = emoji;
            f.emojiRaw = QRawFont::fromFont(QFont(emoji));
        }
        return f;
    }();
    return resolved;
}

QFont keyFont(int size)
{
    const Faces& f = faces();
    QFont font(f.ui);
    QStringList families{f.ui};
    if (!f.emoji.isEmpty()) families.append(f.emoji);
    font.setFamilies(families);
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(std::max(1, size));
    return font;
}

bool isVariationSelector16(char32_t c) { return c == 0xFE0F; }

// Code points that only make sense as part of the emoji before them: joiners, keycaps,
// skin tones, tag sequences (subdivision flags) and the emoji presentation selector.
bool continuesEmoji(char32_t c)
{
    return c == 0x200D || c == 0x20E3 || isVariationSelector16(c) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
        (c >= 0xE0020 && c <= 0xE007F);
}

// The text to typeset, with the stretches that should come from the colour emoji face.
// Qt picks a fallback face per character, so a symbol the UI face happens to carry ("©",
// the "1" of a keycap) would otherwise come out as plain text, and a lone emoji would be
// centred with the UI face's metrics instead of its own.
struct Shaped {
    QString text;
    std::vector<std::pair<int, int>> emojiRuns;  // start, length
};

Shaped shapeForEmoji(const QString& text)
{
    const Faces& f = faces();
    if (f.emoji.isEmpty()) return {text, {}};

    const QList<uint> codePoints = text.toUcs4();
    Shaped shaped;
    bool inEmoji = false;
    bool afterJoiner = false;
    int runStart = 0;
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const auto c = static_cast<char32_t>(codePoints[i]);
        const bool nextIsSelector =
            i + 1 < codePoints.size() && isVariationSelector16(static_cast<char32_t>(codePoints[i + 1]));
        bool emoji = false;
        if (inEmoji && (continuesEmoji(c) || afterJoiner)) {
            emoji = true;
        } else if (f.emojiRaw.supportsCharacter(c)) {
            emoji = nextIsSelector || !f.uiRaw.supportsCharacter(c);
        }
        if (emoji && !inEmoji) runStart = static_cast<int>(shaped.text.size());
        if (!emoji && inEmoji) {
            shaped.emojiRuns.emplace_back(runStart, static_cast<int>(shaped.text.size()) - runStart);
        }
        inEmoji = emoji;
        afterJoiner = emoji && c == 0x200D;
        // Inside an emoji run the selector has done its job; left in, it would be set in a
        // third face and split keycaps apart.
        if (emoji && isVariationSelector16(c)) continue;
        const char32_t one[1] = {c};
        shaped.text.append(QString::fromUcs4(one, 1));
    }
    if (inEmoji) shaped.emojiRuns.emplace_back(runStart, static_cast<int>(shaped.text.size()) - runStart);
    return shaped;
}

// One line only: breaks inside a name are drawn as spaces, and so are tabs, whose stops are far
// wider than a key.
QString flattened(QString text)
{
    for (QChar& ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 ||
            u == 0x2029)
            ch = QLatin1Char(' ');
    }
    return text;
}

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

double widthAt(const QString& text, int size) { return Line(text, size).width(); }

QColor toQColor(const Rgb& c)
{
    return QColor(static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)),
                  static_cast<int>(std::lround(c.b * 255)));
}

std::optional<std::uint32_t> hexColor(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text.substr(1)) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

double luminance(double r, double g, double b)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

Rgb background(const std::optional<std::string>& color)
{
    auto value = hexColor(color.value_or(std::string(defaultBackground)));
    if (!value) value = hexColor(defaultBackground);
    const std::uint32_t v = *value;
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

QColor ink(const Rgb& bg)
{
    if (luminance(bg.r, bg.g, bg.b) <= inkThreshold) return QColor(255, 255, 255);
    return QColor(darkInk, darkInk, darkInk);
}

Line::Line(Line&&) noexcept = default;
Line& Line::operator=(Line&&) noexcept = default;
Line::~Line() = default;

Line::Line(const QString& text, int size, std::optional<QColor> inkColor) : text_(text), size_(size)
{
    const Shaped shaped = shapeForEmoji(flattened(text_));
    auto layout = std::make_unique<QTextLayout>(shaped.text, keyFont(size));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);

    QTextCharFormat plain;
    if (inkColor) plain.setForeground(*inkColor);
    QTextCharFormat emoji = plain;
    const Faces& f = faces();
    emoji.setFontFamilies(QStringList{f.emoji, f.ui});

    QList<QTextLayout::FormatRange> formats;
    int position = 0;
    const auto addPlain = [&](int end) {
        if (end > position && inkColor) formats.append({position, end - position, plain});
    };
    for (const auto& [start, length] : shaped.emojiRuns) {
        addPlain(start);
        formats.append({start, length, emoji});
        position = start + length;
    }
    addPlain(static_cast<int>(shaped.text.size()));
    layout->setFormats(formats);

    layout->beginLayout();
    QTextLine textLine = layout->createLine();
    if (textLine.isValid()) {
        textLine.setLineWidth(1e6);
        textLine.setPosition(QPointF(0, 0));
    }
    layout->endLayout();

    if (textLine.isValid()) {
        // The advance, as a typesetter measures a line: naturalTextWidth would add the last
        // glyph's overhang and shrink names that fit.
        width_ = textLine.horizontalAdvance();
        ascent_ = textLine.ascent();
        descent_ = textLine.descent();
    } else {
        const QFontMetricsF metrics(keyFont(size));
        ascent_ = metrics.ascent();
        descent_ = metrics.descent();
    }
    layout_ = std::move(layout);
}

Line line(std::string_view text, int size, std::optional<QColor> ink) { return Line(fromUtf8(text), size, ink); }

void Line::draw(QPainter& painter, QPointF origin) const
{
    if (!layout_) return;
    layout_->draw(&painter, QPointF(origin.x(), origin.y() - ascent_));
}

std::vector<QString> Line::fontFamilies() const
{
    std::vector<QString> families;
    if (!layout_) return families;
    for (const QGlyphRun& run : layout_->glyphRuns()) {
        const QString family = run.rawFont().familyName();
        if (std::find(families.begin(), families.end(), family) == families.end()) families.push_back(family);
    }
    return families;
}

Wrapped wrap(std::string_view name)
{
    const QString text = fromUtf8(name);
    QStringList words;
    QString word;
    for (QChar ch : text) {
        if (ch.isSpace()) {
            if (!word.isEmpty()) words.append(word);
            word.clear();
        } else {
            word.append(ch);
        }
    }
    if (!word.isEmpty()) words.append(word);

    for (int size = wrapStartSize; size >= wrapSmallestSize; --size) {
        std::vector<QString> lines;
        QString current;
        bool allFit = true;
        double currentWidth = 0;
        for (const QString& next : words) {
            const QString candidate = current.isEmpty() ? next : current + QLatin1Char(' ') + next;
            const double candidateWidth = widthAt(candidate, size);
            if (candidateWidth <= lineMaxWidth) {
                current = candidate;
                currentWidth = candidateWidth;
            } else if (current.isEmpty()) {
                current = next;
                currentWidth = candidateWidth;
            } else {
                lines.push_back(current);
                allFit = allFit && currentWidth <= lineMaxWidth;
                current = next;
                currentWidth = widthAt(next, size);
            }
        }
        if (!current.isEmpty()) {
            lines.push_back(current);
            allFit = allFit && currentWidth <= lineMaxWidth;
        }
        if (allFit && lines.size() <= maxLines) {
            Wrapped fitted{{}, size};
            for (const QString& l : lines)
                fitted.lines.push_back(l.toStdString());
            return fitted;
        }
    }
    return {{std::string(name)}, wrapSmallestSize};
}

std::vector<Placed> arrange(std::string_view icon, std::string_view name, const QColor& inkColor)
{
    std::vector<Placed> placed;
    const auto centredAt = [&](Line typeset, double centre) {
        const double x = (side - typeset.width()) / 2;
        const double baseline = centre + (typeset.ascent() - typeset.descent()) / 2;
        placed.push_back({std::move(typeset), QPointF(x, baseline)});
    };

    if (icon.empty()) {
        const Wrapped wrapped = wrap(name);
        const double middle = (static_cast<double>(wrapped.lines.size()) - 1) / 2;
        for (std::size_t i = 0; i < wrapped.lines.size(); ++i) {
            const double centre = wrapped.size * lineSpacing * (static_cast<double>(i) - middle) + side / 2.0;
            centredAt(line(wrapped.lines[i], wrapped.size, inkColor), centre);
        }
        return placed;
    }

    int iconSize = iconStartSize;
    while (line(icon, iconSize).width() > iconMaxWidth && iconSize > iconSmallestSize)
        iconSize -= 2;
    centredAt(line(icon, iconSize, inkColor), name.empty() ? iconCentreAlone : iconCentreWithName);

    if (!name.empty()) {
        // Under an icon the name keeps to one line; at the smallest size a long one runs off the edges.
        int nameSize = nameStartSize;
        while (line(name, nameSize).width() > lineMaxWidth && nameSize > nameSmallestSize)
            --nameSize;
        centredAt(line(name, nameSize, inkColor), nameCentre);
    }
    return placed;
}

std::optional<QImage> drawUpright(std::string_view icon, std::string_view name, const std::optional<std::string>& color)
{
    QImage image(side, side, QImage::Format_RGB32);
    if (image.isNull()) return std::nullopt;
    const Rgb bg = background(color);
    image.fill(toQColor(bg));

    QPainter painter(&image);
    if (!painter.isActive()) return std::nullopt;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    for (const Placed& p : arrange(icon, name, ink(bg)))
        p.line.draw(painter, p.origin);
    painter.end();
    return image;
}

std::optional<QImage> rotated(const QImage& upright, int rotation)
{
    QImage turned(side, side, QImage::Format_RGB32);
    if (turned.isNull() || upright.isNull()) return std::nullopt;
    turned.fill(Qt::black);

    QPainter painter(&turned);
    if (!painter.isActive()) return std::nullopt;
    // Quarter turns move whole pixels; only other angles need filtering.
    const int degrees = rotation % 360;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, degrees % 90 != 0);
    painter.translate(side / 2.0, side / 2.0);
    // Qt's y axis points down, so a positive angle already turns clockwise on the bitmap.
    painter.rotate(static_cast<double>(degrees));
    painter.drawImage(QRectF(-side / 2.0, -side / 2.0, side, side), upright);
    painter.end();
    return turned;
}

std::optional<std::vector<std::uint8_t>> encode(const QImage& image)
{
    if (image.isNull()) return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image)) return std::nullopt;
    buffer.close();
    if (bytes.isEmpty()) return std::nullopt;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> jpeg(const PadBinding& binding, int rotation)
{
    const std::string_view icon = trimmedWhitespace(binding.icon ? std::string_view(*binding.icon) : "");
    const std::string_view name = trimmedWhitespace(binding.name);
    if (icon.empty() && name.empty()) return std::nullopt;

    const auto upright = drawUpright(icon, name, binding.color);
    if (!upright) return std::nullopt;
    const auto turned = rotated(*upright, rotation);
    if (!turned) return std::nullopt;
    return encode(*turned);
}

}  // namespace quillon::KeyArt
