#pragma once
// Plays Windows metafiles (WMF and EMF) on a QPainter: the pictures report
// templates hold, drawn on the page, the preview, printers, PDF and in the
// designer's dialogs. Written from the public description of the two record
// formats; it covers what drawing programs and chart exports write (pens,
// brushes, fonts, lines, shapes, arcs, text, paths, device-independent
// bitmaps, clipping) and skips other records by their size.
#include <QtCore/QByteArray>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtGui/QImage>

#include <chrono>
#include <functional>

class QPainter;

// Draws the metafile with its frame (see ReadMetafileFrame) on target, in
// the painter's coordinates and inside its clip; nothing falls outside
// target. The painter's state is left as it was. False when the bytes are
// no metafile or the stream is damaged: what was read before the damage is
// drawn, nothing is read past the bytes. A play is given a time
// (MetafilePlayTime): a picture that would hold the painter longer,
// whatever its records ask, is drawn as far as the play got and returns
// true, as a whole one does.
bool PlayMetafile(QPainter &painter, const QByteArray &bytes, const QRectF &target);

// How a play ended.
enum class TMetafilePlay { Whole, Damaged, OutOfTime };

// The play of PlayMetafile, ended when spent() says the time given to it is
// spent: asked before each record and every so often within a record of
// much work. What was drawn until then stays.
TMetafilePlay PlayMetafileUntil(QPainter &painter, const QByteArray &bytes, const QRectF &target,
                                const std::function<bool()> &spent);

// The time a play of these bytes on a target of so many device pixels is
// given: half a second, and 0.4 s more for each megabyte (under a second
// for a picture under a megabyte), on a target of up to two million
// pixels; on a larger one (a printer's page) as much more as its pixels
// are, up to sixteen times.
std::chrono::milliseconds MetafilePlayTime(const QByteArray &bytes, double targetPixels);

// The metafile drawn on a transparent image of the size given; a null
// image when the bytes are no metafile or the size is empty.
QImage MetafileImage(const QByteArray &bytes, const QSize &size);
