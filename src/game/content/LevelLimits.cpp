/*
 * Holds the numeric bounds of level file fields and checks values against them. CheckRange
 * flattens a value into plain doubles, looks up one range by component and field name, and words a
 * message for the first number that breaks it. A field without a row of its own still gets the
 * wide default range, so no number goes unchecked. There is no mutable state, so the functions can
 * be called in any order.
 */
#include "game/content/LevelLimits.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace tt::game {

namespace {

// Held as a double, like the other bounds, so that integer and floating-point fields go through
// one comparison.
constexpr double kArmy = LevelLimits::kMaxArmyCount;
// Also used negated: MovableObs.offset may run from -3600 to 3600.
constexpr double kLongWait = 3600;
constexpr double kEnemies = 4000;  // an enemy army; the fight is benchmarked at 2,000 a side  // seconds; an
                                   // hour is longer than any level

// Every number a file sets stays within these bounds; fields the game divides by or multiplies
// the army with get tighter ones. A new kind's fields get their ranges with one line each here.
constexpr FieldRange kDefault{"", "", -1e6, 1e6};
// Rows are matched by the exact pair of component and field, so one field name can have different
// bounds: "speed" is 0.01 to 100 on MovableObs but -3600 to 3600 on Rotator. Both ends are allowed
// values. If a component or field is renamed, its row must follow, or the field drops to the
// default of -1e6 to 1e6. The first matching row wins, so a pair should appear once.
constexpr FieldRange kRanges[] = {
    {"PlayerControllerTrain", "initialTroopsCount", 1, kArmy},
    {"CrowdArmy", "initialTroopsCount", 1, kArmy},
    {"CrowdArmy", "troopSpacing", 0.05, 5},
    {"PlayerController", "moveSpeed", 0.01, 100},
    {"PlayerController", "spreadRadius", 0, 10},
    {"PlayerController", "spreadDuration", 0, 10},
    {"PlayerController", "waitBeforeRunning", 0, 10},
    {"PlayerController", "armyDelayFactor", 0, 10},
    {"PlayerController", "armoEaseDelayFactor", 0.001, 100},
    {"PlayerController", "spawnRadius", 0, 10},
    {"DrawCurves", "numPoints", 1, 1000},
    {"DrawCurves", "timeBetweenPoints", 0.001, 10},
    {"DrawCurves", "delayBeforeMove", 0, kLongWait},
    {"LevelCurve", "curveId", 0, 1000},
    {"LevelCurve", "nextCurveId", -1, 1000},
    {"LevelCurve", "controlPoint", -50, 50},
    {"LevelCurve", "endPoint", -50, 50},
    {"CurveTrigger", "curveId", 0, 1000},
    {"PlayerControllerTrain", "currentArmyCount", 0, kArmy},
    {"PlayerControllerTrain", "distanceBetweenMovePoints", 0.1, 10},
    {"PlayerControllerTrain", "radiusMoveOnMapChecker", 0.01, 10},
    {"PlayerControllerTrain", "stepTimeDefault", 0.01, 10},
    {"PlayerControllerTrain", "finalStepTimeDefault", 0.01, 10},
    {"PlayerControllerTrain", "subtractorStepTimeDefault", 0.01, 10},
    {"PlayerControllerTrain", "middleMoveFactor", 0.01, 10},
    {"PlayerControllerTrain", "moveSpeed", 0, 100},
    {"PlayerControllerTrain", "snakePartsNavMeshSpeed", 0, 100},
    {"PlayerControllerTrain", "snakePartNavMeshStoppingDistance", 0, 10},
    {"PlayerControllerTrain", "snakePartNavMeshRadius", 0.01, 10},
    {"MultiplierTrigger", "myValue", 0, 100},
    {"MultiplierTrigger", "castleRaidForcedValue", 0, 100},
    {"MultiplierTrigger", "mySpecialValue", 0, 100},
    {"MultiplierTrigger", "randomSwitchingValues", 0, 100},
    {"MultiplierTrigger", "amountOfUsages", 1, 100},
    {"MultiplierTrigger", "bulkFollowersToAdd", 1, kArmy},
    {"MultiplierTrigger", "timeBetweenSwitchingValue", 0.05, kLongWait},
    {"MultiplierTrigger", "heightDifferenceInLevels", 0, 10},
    {"MovableObs", "distance", 0, 100},
    {"MovableObs", "speed", 0.01, 100},
    {"MovableObs", "offset", -kLongWait, kLongWait},
    {"MovableObs", "delayTimeIn", 0, kLongWait},
    {"MovableObs", "delayTimeOut", 0, kLongWait},
    {"MovableObs", "delayBeforeStart", 0, kLongWait},
    {"MovableObs", "inNoiseRangeLow", 0, kLongWait},
    {"MovableObs", "inNoiseRangeUpper", 0, kLongWait},
    {"MovableObs", "easeStrength", 0, 100},
    {"Rotator", "speed", -3600, 3600},
    {"Rotate", "speed", -3600, 3600},
    {"TimeSlow", "slow", 0.01, 10},
    {"Stickman", "randomDeltaRadius", 0, 10},
    {"Stickman", "navAgendNormalSpeed", 0, 100},
    {"Stickman", "navAgendNWallSpeed", 0, 100},
    {"Stickman", "navAgenrDestructWallSpeed", 0, 100},
    {"Stickman", "detectionRadius", 0, 100},
    {"Stickman", "coolDownTime", 0, 60},
    {"Stickman", "giantSmashKillAmount", 0, kArmy},
    {"VirtualCamera", "fieldOfView", 1, 179},
    {"VirtualCamera", "damping", 0, 100},
    {"VirtualCamera", "followOffset", -100, 100},
    {"CustomVcamFollow", "followLowerBound", 0, 100},
    {"CustomVcamFollow", "followUpperBound", 0, 100},
    {"CustomVcamFollow", "followSideBound", 0, 100},
    {"CameraScale", "increaseFOVfactor", 0.1, 10},
    {"CameraScale", "limitScaleMin", 0, 10},
    {"GameManager", "fightsSoundsLowerBoundDelay", 0, 60},
    {"GameManager", "fightsSoundsUpperBoundDelay", 0, 60},
    {"GameManager", "leaderScaleIncreaseFactor", 0, 10},
    {"GameManager", "leaderYPosIncrease", -10, 10},
    {"GameManager", "playerStickmanLayer", 0, 31},
    {"UpgradeData", "minLevelToShowUpgrades", 1, 1e6},
    {"UpgradeData", "swordInitialPrice", 0, 1e6},
    {"UpgradeData", "helmetInitalPrice", 0, 1e6},
    {"UpgradeData", "incrementRate", 0, 1e6},
    {"EnemyArmy", "troops", 0, kEnemies},
    {"EnemyArmy", "columns", 1, 100},
    {"EnemyArmy", "spacing", 0.05, 5},
    {"EnemyArmy", "distance", 0, 50},
    {"EnemyArmy", "giantHealth", 0.01, 1e5},
    {"EnemyArmy", "shapeSize", -100, 100},
    {"EnemyArmy", "giantSmashKillAmount", 0, kArmy},
    {"EnemyArmy", "giantCoolDownTime", 0, 60},
    {"EnemyArmy", "giantDetectionRadius", 0, 100},
    {"EnemyArmy", "giantRepelForce", 0, 100},
    {"BonusCrateTrigger", "health", 0.01, 100},
    {"BonusMilestoneTrigger", "myVal", 0, 10000},
    {"BonusMilestoneTrigger", "indexOfSoundToPlay", -1, 100},
    {"BonusMilestoneTrigger", "fakePosIncreaseInZ", 0, 100},
    {"JumpTrigger", "targetJumpY", -10, 100},
    {"JumpTrigger", "fakeFollowY", -10, 100},
    {"RampTrigger", "YTargetDelta", -10, 10},
    {"RampTrigger", "goUpTime", 0.01, 60},
    {"RampTrigger", "goDownTime", 0.01, 60},
    {"GemTrigger", "moveOffset", -10, 10},
    {"GemTrigger", "moveTime", 0.01, 60},
};

// Writes whole numbers in full, because a stream's default format would turn 1000000 into 1e+06.
// Fractions keep the stream's format, so 0.05 stays 0.05.
std::string Num(double v) {
    std::ostringstream s;
    // The bound of 1e15 keeps the cast within the range of long long; converting a double that
    // does not fit is undefined. Infinities, NaN and larger values go to the stream as they are.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        s << static_cast<long long>(v);
    else
        s << v;
    return s.str();
}

// Walks nested lists depth first, so [1, [2, 3]] yields 1, 2, 3 in reading order. A value of
// another type adds nothing. An integer too large for a double to hold exactly is rounded, which
// cannot matter here: such values lie far outside every range in the table.
void CollectNumbers(const FieldValue& v, std::vector<double>& out) {
    if (auto* i = std::get_if<int64_t>(&v.value)) out.push_back(static_cast<double>(*i));
    if (auto* d = std::get_if<double>(&v.value)) out.push_back(*d);
    if (auto* list = std::get_if<FieldValue::List>(&v.value))
        for (const FieldValue& e : *list) CollectNumbers(e, out);
}

}  // namespace

// A linear scan that returns a copy. The default it falls back to has empty names, so the result's
// own component and field need not echo what was asked for.
FieldRange RangeOf(std::string_view component, std::string_view field) {
    for (const FieldRange& r : kRanges)
        if (component == r.component && field == r.field) return r;
    return kDefault;
}

// A value with no numbers in it, such as a string or an empty list, passes with an empty result.
// For a VirtualCamera fieldOfView of 200 the message is "200 is out of range (1 to 179)". In a
// list only the first bad element is reported.
std::string CheckRange(std::string_view component, std::string_view field, const FieldValue& value) {
    std::vector<double> numbers;
    CollectNumbers(value, numbers);
    const FieldRange r = RangeOf(component, field);
    // The finite test has to stay beside the comparisons: NaN is neither below the minimum nor
    // above the maximum, so it would pass on those two alone.
    for (double d : numbers)
        if (!std::isfinite(d) || d < r.min || d > r.max)
            return Num(d) + " is out of range (" + Num(r.min) + " to " + Num(r.max) + ")";
    return {};
}

}  // namespace tt::game
