#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// One area of a layout template: an item kind and a rectangle in fractions of the page
// size (0 is the left or top edge, 1 the full width or height).
class TArea
{
public:
    double width() const { return Fwidth; }
    double top() const { return Ftop; }
    double height() const { return Fheight; }
    double left() const { return Fleft; }
    quint8 itemType() const { return FitemType; }

    void Setwidth(double value) { Fwidth = value; }
    void Settop(double value) { Ftop = value; }
    void Setheight(double value) { Fheight = value; }
    void Setleft(double value) { Fleft = value; }
    void SetitemType(quint8 value) { FitemType = value; }

private:
    double Fwidth = 0;
    double Ftop = 0;
    double Fheight = 0;
    double Fleft = 0;
    quint8 FitemType = 0;
};

// A layout template: its areas in order; the layer owns them.
class TLayer
{
public:
    void addArea(std::unique_ptr<TArea> area) { Fareas.push_back(std::move(area)); }
    int itemCount() const { return int(Fareas.size()); }
    const TArea *area(int index) const { return Fareas.at(size_t(index)).get(); }

private:
    std::vector<std::unique_ptr<TArea>> Fareas;
};
