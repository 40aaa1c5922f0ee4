#pragma once

class ZELKHistory;

/** Supplies the edit history that edits made through it are recorded in.
    Editor components find the nearest one above them (findHistory). */
class HistorySource
{
public:
    /** The history, or null when edits are not recorded. */
    virtual ZELKHistory* getHistory() = 0;
    virtual ~HistorySource() = default;
};
