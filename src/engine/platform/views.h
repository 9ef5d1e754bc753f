// Internal to engine/platform: how the stand-ins look. The logic units
// (alert, activity, text field) keep the state and call these to draw it;
// views.cpp draws with the display module's shapes and texts, and answers
// nullptr when the display is not built in (the logic works all the same,
// only nothing is seen).
#pragma once
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/platform/alert.h"

namespace engine::platform::detail {

// The alert's modal layer inside the overlay. press(index1) is called when a
// button is clicked.
GroupPtr buildAlertView(const AlertRequest& request, int highlighted, std::function<void(int)> press);
void setAlertHighlight(const GroupPtr& view, int highlighted);

// The activity indicator: a touch-swallowing layer with a spinning figure.
GroupPtr buildActivityView();
void spinActivityView(const GroupPtr& view, double nowMs);

// The text field: a box with its text and a caret, w x h centred on its origin.
GroupPtr buildTextFieldView(float w, float h);
void updateTextFieldView(const GroupPtr& view, const std::string& text, const std::string& placeholder,
                         bool focused, bool caretOn);

}  // namespace engine::platform::detail
