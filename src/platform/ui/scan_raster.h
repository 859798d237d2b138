#pragma once
// Outlines and lines turned into the device pixels they cover as the
// painter decides a pixel when it draws without antialiasing: by its
// centre (a line one pixel wide, by where it crosses a pixel's column or
// row). The work goes a band of rows at a time, each
// edge adding its crossing of a row into the band, so that a shape of very
// many edges costs about the rows its edges cross and memory stays a
// band's, however the shape crosses itself. Only what lies in the box worked
// over is kept: edges are cut to it when they are added. The metafile player
// draws with it the paths, polygons and lines too large for the painter's
// own scan conversion, whose cost grows with the product of the edges
// crossing each row and the rows, and for lines with all the pixels they
// pass however often; and it forms with it the clips its path clipper
// cannot afford. Lines stop costing once they cover a band of rows whole.
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtGui/QTransform>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class TScanRaster
{
public:
    // How a pixel is told covered: by the winding of the closed outlines
    // around its centre, odd or not zero; or, for lines, by any of their
    // pieces.
    enum class TMode { OddEven, Winding, Lines };

    // A pen wider than a pixel, in the units of the path it strokes: half
    // its width there and what maps those units onto the device (only
    // the linear part counts), its ends and corners.
    struct TWidePen
    {
        enum class TCap { Flat, Square, Round };
        enum class TJoin { Miter, Bevel, Round };
        double HalfWidth = 0.5;
        QTransform ToDevice;
        TCap Cap = TCap::Round;
        TJoin Join = TJoin::Round;
        // How far a miter may reach from its corner, in half widths.
        double MiterLimit = 2;
    };

    // Works over the pixels of box, in device coordinates. One scan takes
    // outlines, thin lines or wide lines, not two of them.
    TScanRaster(const QRect &box, TMode mode);

    // A closed outline through the points, in device coordinates.
    void AddOutline(const QPointF *points, std::size_t count);
    // A line of one pixel through the points, in device coordinates
    // (closed: back to the first).
    void AddThinLine(const QPointF *points, std::size_t count, bool closed);
    // A line drawn with the pen through the points, in device coordinates
    // (closed: back to the first).
    void AddWideLine(const QPointF *points, std::size_t count, bool closed, const TWidePen &pen);

    // Pieces kept so far: edges of outlines or segments of lines.
    std::size_t Pieces() const { return m_pieces.size(); }
    const QRect &Box() const { return m_box; }

    // The box's rows, a band at a time from the top: covered holds a byte
    // a pixel (1 covered, 0 not), stride bytes a row, rows rows from the
    // box row top.
    using TBand = std::function<void(int top, int rows, const std::uint8_t *covered, int stride)>;
    void Scan(const TBand &band) const;

    // The box's rows from the top, each as the runs of pixels covered
    // (first column, one past the last, in box columns) left to right.
    // Outlines whose edges cross few of the box's rows beside its pixels
    // are followed edge by edge along each row, so that a row costs the
    // edges crossing it, not its pixels; the rest go a band at a time.
    using TRuns = std::vector<std::pair<int, int>>;
    using TRow = std::function<void(int row, const TRuns &runs)>;
    void ScanRuns(const TRow &row) const;

private:
    // An edge of an outline, a piece of a thin line or a segment of a wide
    // one, in box coordinates; a wide segment's corner and ends beside it.
    struct TPiece
    {
        float Ax, Ay, Bx, By;
    };
    // The point before a wide segment (for the corner it turns at A), and
    // which of its corner and ends are drawn.
    struct TEnds
    {
        float Px, Py;
        std::uint8_t Flags;
    };
    static constexpr std::uint8_t CornerAtA = 1, CapAtA = 2, CapAtB = 4;

    bool ToBox(std::initializer_list<QPointF *> points) const;
    void AddEdge(QPointF a, QPointF b);
    void AddThinPiece(QPointF a, QPointF b);
    void AddWidePiece(QPointF p, QPointF a, QPointF b, std::uint8_t flags);
    int TopRow(std::size_t i) const;
    int BottomRow(std::size_t i) const;
    // Adds piece i's crossings of the rows first to last; the cells touched.
    std::size_t Accumulate(std::size_t i, int first, int last, int bandTop, std::int32_t *acc) const;
    std::pair<int, int> Columns(std::size_t i, int first, int last) const;

    QRect m_box;
    TMode m_mode;
    TWidePen m_pen;
    bool m_thin = false;
    // The reach of the wide pen beyond its line on the device, across and down.
    double m_reachX = 0, m_reachY = 0;
    std::vector<TPiece> m_pieces;
    std::vector<TEnds> m_ends;
};
