#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Bindings.h"

class QPainter;
class QTextLayout;

namespace quillon {

// The 64 x 64 pictures on the pad's screen keys: a binding's colour, icon and name, drawn
// upright, turned the way the pad is mounted and encoded as the JPEG the pad shows.
// Everything here needs a QGuiApplication (fonts); no display is required.
namespace KeyArt {

inline constexpr int side = 64;
inline constexpr int jpegQuality = 92;
inline constexpr std::string_view defaultBackground = "#1c1c1e";
inline constexpr double inkThreshold = 0.45;

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// WCAG 2.0 relative luminance of an sRGB colour, channels 0-1.
double luminance(double r, double g, double b);

// The background a colour text asks for: "#" and six hex digits, else the dark default.
Rgb background(const std::optional<std::string>& color);

// White on dark backgrounds, near-black on light ones.
QColor ink(const Rgb& background);

// One line of text typeset in the key font at a pixel size, ready to measure and draw.
class Line {
public:
    Line(const QString& text, int size, std::optional<QColor> ink = std::nullopt);
    Line(Line&&) noexcept;
    Line& operator=(Line&&) noexcept;
    ~Line();

    const QString& text() const { return text_; }
    int size() const { return size_; }
    double width() const { return width_; }
    double ascent() const { return ascent_; }
    double descent() const { return descent_; }

    // Draws with the baseline's left end at `origin` (top-left coordinates, y down).
    void draw(QPainter& painter, QPointF origin) const;

    // The font families the line's glyphs actually come from, in order of use.
    std::vector<QString> fontFamilies() const;

private:
    QString text_;
    int size_ = 0;
    double width_ = 0;
    double ascent_ = 0;
    double descent_ = 0;
    std::unique_ptr<QTextLayout> layout_;
};

Line line(std::string_view text, int size, std::optional<QColor> ink = std::nullopt);

// A name laid out in up to three lines and the largest size (16 down to 8) at which they fit.
struct Wrapped {
    std::vector<std::string> lines;
    int size = 0;
    friend bool operator==(const Wrapped&, const Wrapped&) = default;
};

Wrapped wrap(std::string_view name);

// One typeset line and where its baseline starts, in top-left coordinates.
struct Placed {
    Line line;
    QPointF origin;
};

// Where the icon and the name go on an upright key, typeset in the given ink.
std::vector<Placed> arrange(std::string_view icon, std::string_view name, const QColor& ink);

// The upright picture; none when the bitmap cannot be made.
std::optional<QImage> drawUpright(std::string_view icon, std::string_view name,
                                  const std::optional<std::string>& color);

// The upright picture turned clockwise by `rotation` degrees onto a fresh black key.
std::optional<QImage> rotated(const QImage& upright, int rotation);

// JPEG bytes at the pad's quality; none when encoding fails.
std::optional<std::vector<std::uint8_t>> encode(const QImage& image);

// What the pad's key shows for this binding; none when there is nothing to draw (or drawing
// failed), which the caller treats as a key to clear.
std::optional<std::vector<std::uint8_t>> jpeg(const PadBinding& binding, int rotation);

}  // namespace KeyArt
}  // namespace quillon
