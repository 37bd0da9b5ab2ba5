#pragma once

#include <QtGlobal>

// A colour written 0xAARRGGBB; each channel is taken as a fraction of 255.
struct PdfColor
{
    quint32 argb = 0xFF000000;

    double alpha() const { return ((argb >> 24) & 0xFF) / 255.0; }
    double red() const { return ((argb >> 16) & 0xFF) / 255.0; }
    double green() const { return ((argb >> 8) & 0xFF) / 255.0; }
    double blue() const { return (argb & 0xFF) / 255.0; }
};
