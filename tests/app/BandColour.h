#pragma once
// The colour a board frame shows for one sensor, sampled from its painted table.
#include "app/board/FrameSiloBin.h"
#include "app/board/SiloBinGrid.h"
#include "app/board/SiloCellGeometry.h"
#include "core/Device/Device.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

// Sensor `tit` of the suspension in the frame's cell (row, col): sampled at the right edge of its
// band, clear of the name drawn in the middle.
inline QColor BandColour(TfrSiLoBin& frame, int row, int col, int tit)
{
    const QImage image = frame.vtTree->grab().toImage();
    const int n = frame.GetSilo(row, col)->TITCount();
    const QRect band = SensorBandRect(CellContentRect(frame.vtTree->CellRect(row, col)), n, n - 1 - tit);
    return QColor(image.pixel(band.right() - 1, band.center().y()));
}
