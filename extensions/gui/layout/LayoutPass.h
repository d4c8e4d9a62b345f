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
// the layout or a named sibling (the first child carrying that relative
// name); a child aligned to a sibling is placed after it. The placements and
// their order are those of sweeps over the children in array order, each
// child placed at the first sweep that finds its sibling placed, but the
// pass finds them through an index of the names and the children waiting on
// each one, in time about linear in the number of children, however they
// are listed. What can never be placed (a cycle of names, a name that names
// itself, a child waiting on one of those, a child without a relative
// parameter) keeps its position, and one log line names the layout.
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
