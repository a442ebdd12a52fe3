#pragma once

#include "core/Types.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

// The temperature indicator: the large field below the chart that shows the temperature, the dashes
// or the error text in bold on a coloured background. Every change goes through the setters; those
// that change what is shown compose the whole image again and hand it to the surface at once.
class TemperatureIndicator
{
public:
    // The bevel the indicator sits in; the image fills it inside its two-pixel border.
    static constexpr int kFrameWidth = 281;
    static constexpr int kFrameHeight = 73;
    static constexpr int kFrameBorder = 2;
    static constexpr int kImageWidth = kFrameWidth - 2 * kFrameBorder;   // 277
    static constexpr int kImageHeight = kFrameHeight - 2 * kFrameBorder; // 69

    TColor color() const { return m_color; }
    TColor textColor() const { return m_textColor; }
    std::int32_t size() const { return m_size; }
    const QString& text() const { return m_text; }

    // Redraws only when the colour changes.
    void setColor(TColor value);
    void setTextColor(TColor value);
    // Takes effect at the next redraw.
    void setSize(std::int32_t value);
    // Always redraws, also with the text already held.
    void setTemperatureText(const QString& value);

    // The image as the fields describe it: 277 x 69, the text centred with its cell's corner at
    // (138 - tw, 34 - th), tw and th half its width and height.
    QImage compose() const;

    // Where a redraw delivers its image (the main window's client area); unset, a redraw composes for
    // nothing.
    void setSurface(std::function<void(const QImage&)> surface) { m_surface = std::move(surface); }

private:
    // Composes the image and hands it to the surface.
    void draw();

    TColor m_color = 0;      // background
    TColor m_textColor = 0;  // text colour (the TempValueColor setting)
    std::int32_t m_size = 0; // font size in points
    QString m_text;          // the text shown
    std::function<void(const QImage&)> m_surface;
};
