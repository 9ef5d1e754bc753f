// levelEditorModel: the level editor's rules, apart from any screen: the
// touch law (drag scale, snapping on release, the double tap), the link
// cursor, and the records a save writes. The scene (levelEditor.h) and the
// picker and waypoints (newBlock.h) apply them to the live objects.
//
// Rounding to a multiple m is the nearest multiple, halves upward (v / m
// plus one half, rounded down, times m), negative values included.
//
// Links in the editor are 1-based positions in gameVars.levelObjects (what
// LINK writes). The builder fills them with positions in the level's record
// list; toListLinks() turns those into list positions, in this one place, so
// a record that built nothing can never shift a link.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "foundation/helperFunctions.h"
#include "levelObjects/levelObject.h"
#include "foundation/levelRecords.h"

class LevelBuilder;

namespace levelEditor {

inline constexpr double kGridPitch = 20;      // position snap and grid lines
inline constexpr double kRotationSnap = 22.5;
inline constexpr double kDirectionSnap = 11.25;  // 32 directions
inline constexpr double kLengthSnap = 25;
inline constexpr double kSpinSnap = 20;
inline constexpr double kDoubleTapMs = 250;
inline constexpr double kDoubleTapStep = 45;
inline constexpr double kDragDivisorBase = 0.1;  // drag divisor: this plus the zoom
inline constexpr double kPreviewScale = 0.5;
inline constexpr double kZoomIn = 1.25, kZoomOut = 0.75;
inline constexpr int kLinkSearchSteps = 99;

double roundTo(double value, double step);

// gameVars.levelObjects at gameVars.activeObject, or nullptr.
LevelObjectPtr activeObject();

// The drag d: (touch - start) * sensitivity / (0.1 + zoom), on each axis.
Point drag(Point touch, Point start, double sensitivity, double zoom);

// Rotation on release: into 0..under 360, then to a multiple of 22.5 (so
// 0 to 360 inclusive).
double snapRotation(double degrees);
// Position on release: each axis to a multiple of 20.
Point snapPosition(Point p);
// Velocity: its angle (0..under 360) to a multiple of 11.25, its length to
// a multiple of 25.
Point quantiseVelocity(Point v);
// Spin: a multiple of 20.
double snapSpin(double spin);
// The double tap's rotation step: the largest multiple of 45 not above the
// rotation brought into 0..under 360, plus 45 (45 to 360).
double nextDoubleTapRotation(double degrees);

// One press of LINK: the cursor (0 before the first press) moves forward a
// position at a time, from the last back to 1, until it stands on an
// isLinker object, for at most 99 steps. The new cursor, or 0 when no
// linker was met (the cursor then stays where it was).
int nextLinker(const std::vector<LevelObjectPtr>& objects, int cursor);

// The list position (1-based, in objects) of the object built from record
// position `record`, or 0 when that record built nothing. The one
// conversion from what the builder names (links, a tap-select) to what the
// editor holds.
int listPositionOfRecord(const LevelBuilder& builder, const std::vector<LevelObjectPtr>& objects, int record);

// Links of every object from record positions (what the builder leaves)
// to list positions; links to records that built nothing are dropped.
void toListLinks(const LevelBuilder& builder, std::vector<LevelObjectPtr>& objects);
void toListLinks(const LevelBuilder& builder, std::vector<LevelObjectPtr>& objects, LevelObject& one);

// The records a save writes: every object without markForDelete, in order,
// links renumbered to the saved positions (links to unsaved objects
// dropped; an empty list becomes none). hasSpeed says whether an object's
// waypoint speed is written (it is left out when the object never had
// one). With erase, no records.
ObjectList records(const std::vector<LevelObjectPtr>& objects, bool erase,
                   const std::function<bool(const LevelObject&)>& hasSpeed = {});

}  // namespace levelEditor
