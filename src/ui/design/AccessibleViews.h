// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Gives the program's own drawn views what assistive technologies read: a role and a name.
// Texts are static text named by what they show, the wordmark and section headers are
// headings, tiles and chips are list items in a list, the failure banner is an alert. A
// widget may set another role in its "accessibleRole" property (a QAccessible::Role); its
// accessible name, when set, comes before its text. Buttons and fields keep Qt's own.
namespace AccessibleViews {

// Installs the interfaces once for the application.
void install();

} // namespace AccessibleViews
