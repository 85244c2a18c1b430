// Renders the starter layout's screen keys in every rotation onto one PNG, for a person to look at.
// Usage: tool_key_contact_sheet [output.png]   (default: key-contact-sheet.png)

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Quillon/device/KeyArt.h"
#include "core/Bindings.h"
#include "core/StarterBindings.h"

using namespace quillon;

namespace {

constexpr int scale = 3;
constexpr int cell = KeyArt::side * scale;
constexpr int gap = 12;
constexpr int labelWidth = 170;
constexpr int headerHeight = 28;
constexpr std::array<int, 4> rotations{0, 90, 180, 270};

QString families(const KeyArt::Line& line)
{
    QStringList names;
    for (const QString& family : line.fontFamilies())
        names.append(family);
    return names.join(QStringLiteral(", "));
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("key-contact-sheet.png");

    const BindingsFile file = BindingsFile::parse(starterBindingsText());
    std::vector<PadBinding> keys;
    for (const PadBinding& binding : file.bindings) {
        if (binding.control.kind() == PadControl::Kind::key) keys.push_back(binding);
    }
    if (keys.empty()) {
        std::fprintf(stderr, "the starter layout has no screen keys\n");
        return 1;
    }

    const int width = labelWidth + static_cast<int>(rotations.size()) * (cell + gap) + gap;
    const int height = headerHeight + static_cast<int>(keys.size()) * (cell + gap) + gap;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(0xee, 0xee, 0xee));
    QPainter painter(&sheet);
    QFont labelFont = painter.font();
    labelFont.setPixelSize(14);
    painter.setFont(labelFont);
    painter.setPen(Qt::black);

    for (std::size_t c = 0; c < rotations.size(); ++c) {
        const int x = labelWidth + static_cast<int>(c) * (cell + gap);
        painter.drawText(
            QRect(x, 0, cell, headerHeight), Qt::AlignCenter, QStringLiteral("rotation %1").arg(rotations[c]));
    }

    int failures = 0;
    for (std::size_t r = 0; r < keys.size(); ++r) {
        const PadBinding& binding = keys[r];
        const int y = headerHeight + static_cast<int>(r) * (cell + gap);
        const QString label = QStringLiteral("%1\n%2").arg(QString::fromStdString(binding.control.description()),
                                                           QString::fromStdString(binding.name));
        painter.setPen(Qt::black);
        painter.drawText(QRect(gap, y, labelWidth - 2 * gap, cell), Qt::AlignVCenter | Qt::AlignLeft, label);

        std::string sizes;
        for (std::size_t c = 0; c < rotations.size(); ++c) {
            const int x = labelWidth + static_cast<int>(c) * (cell + gap);
            const auto bytes = KeyArt::jpeg(binding, rotations[c]);
            QImage decoded;
            if (bytes) {
                decoded.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "JPEG");
                sizes += (sizes.empty() ? "" : " ") + std::to_string(bytes->size());
            }
            if (decoded.isNull()) {
                ++failures;
                painter.fillRect(QRect(x, y, cell, cell), Qt::red);
                continue;
            }
            // Blown up without smoothing so each pixel of the key stays visible.
            painter.drawImage(QRect(x, y, cell, cell), decoded.scaled(cell, cell));
        }

        const QColor ink = KeyArt::ink(KeyArt::background(binding.color));
        const auto placed = KeyArt::arrange(binding.icon.value_or(""), binding.name, ink);
        std::printf(
            "%-6s %-11s jpeg bytes %s\n", binding.control.configName().c_str(), binding.name.c_str(), sizes.c_str());
        for (const auto& p : placed) {
            std::printf("         size %2d  %-14s from %s\n",
                        p.line.size(),
                        p.line.text().toStdString().c_str(),
                        families(p.line).toStdString().c_str());
        }
    }
    painter.end();

    if (!sheet.save(output, "PNG")) {
        std::fprintf(stderr, "could not write %s\n", output.toLocal8Bit().constData());
        return 1;
    }
    std::printf("wrote %s\n", output.toLocal8Bit().constData());
    return failures == 0 ? 0 : 1;
}
