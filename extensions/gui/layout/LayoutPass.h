#pragma once

namespace wick {
namespace ui {

class Layout;

// The placement of a layout's widget children by its layout mode, run by
// Layout::doLayout when the layout is dirty. Only positions change (through
// each child's setPosition), never sizes; children are visited in the
// layout's widget-children order (ascending z, then arrival, after the sort
// that precedes the pass). Positions are anchor positions in the layout's
// node space, whose origin is its lower left corner.
//
// Linear modes stack the children with a linear parameter (others stay
// where they are) from the top edge down or from the left edge right,
// honouring gravity and margins. The relative mode places children against
// the layout or a named sibling in sweeps until all are placed; a sweep that
// places no child ends the pass (a cycle of names, a name that names itself,
// a child without a relative parameter): the unplaced children keep their
// positions and one log line names the layout.
class LayoutPass {
public:
    static void place(Layout* layout);

private:
    static void placeLinearVertical(Layout* layout);
    static void placeLinearHorizontal(Layout* layout);
    static void placeRelative(Layout* layout);
};

}  // namespace ui
}  // namespace wick
