#pragma once

/** The editor's layout units: one row of controls (a toolbar row, a status
    line, a toolbar button's side) and the unit width of columns. */
namespace EditorLayout
{
constexpr int rowHeight = 18;
constexpr int columnWidth = 30;
} // namespace EditorLayout
