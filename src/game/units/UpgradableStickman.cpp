/*
 * Shows one sword and one helmet by switching sibling nodes on and off, then reads the choice back
 * as a record with its placement. The active child is the only state: no chosen index is stored,
 * so the getters report what the scene shows. Swords are shown under one parent but placed from
 * another, whose children run one position behind.
 */
#include "game/units/UpgradableStickman.h"

#include "platform/anim/Animator.h"

namespace tt::game {

namespace {

// An index outside the children, such as -1, leaves all of them hidden.
void ShowOnly(Transform* parent, int index) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
    if (index >= 0 && index < parent->childCount()) parent->GetChild(index)->gameObject()->SetActive(true);
}

int FirstActiveChild(const Transform* parent) {
    if (!parent) return -1;
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i)->gameObject()->activeSelf()) return i;
    return -1;
}

template <typename Record>
void CopyPlacement(const Transform& from, Record& to) {
    to.localPosition = from.localPosition();
    to.localEuler = from.localEulerAngles();
    to.localScale = from.localScale();
}

}  // namespace

void UpgradableStickman::Visit(FieldVisitor& v) {
    v("fakeswordsParent", fakeswordsParent);
    v("swordsParent", swordsParent);
    v("helmetsParent", helmetsParent);
    v("myAnimator", myAnimator);
}

void UpgradableStickman::Start() {
    if (myAnimator) myAnimator->SetTrigger("Walking");
}

void UpgradableStickman::EquipSword(int index) {
    ShowOnly(fakeswordsParent.get(), index);
}

void UpgradableStickman::EquipHelmet(int index) {
    ShowOnly(helmetsParent.get(), index);
}

SwordObject UpgradableStickman::GetCurrentSword() const {
    SwordObject s;
    s.localScale = Vec3(0);
    const int shown = FirstActiveChild(fakeswordsParent.get());
    // Child 0 and no active child both give index -1 with zero scale. EquipSword(3) reads back as
    // swordIndex 2, placed from child 2 of swordsParent.
    if (shown <= 0) return s;
    s.swordIndex = shown - 1;
    // Stays in force when swordsParent has no matching child to copy from.
    s.localScale = Vec3(1);
    if (swordsParent && s.swordIndex < swordsParent->childCount())
        CopyPlacement(*swordsParent->GetChild(s.swordIndex), s);
    return s;
}

HelmetObject UpgradableStickman::GetCurrentHelmet() const {
    HelmetObject h;
    h.localScale = Vec3(0);
    const int shown = FirstActiveChild(helmetsParent.get());
    // Helmets are not shifted: child 0 is helmet 0, so only -1 means none.
    if (shown < 0) return h;
    h.helmetIndex = shown;
    CopyPlacement(*helmetsParent->GetChild(shown), h);
    return h;
}

}  // namespace tt::game
