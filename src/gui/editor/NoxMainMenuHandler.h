#pragma once

// Base of the editor that is the single entry point for numbered editor
// commands (main-menu items, preset-browser items, the preset bar's save
// buttons).
class NoxMainMenuHandler
{
public:
    NoxMainMenuHandler() = default;
    virtual ~NoxMainMenuHandler() = default;

    virtual void handleMenuResult (int result) { (void) result; }

    NoxMainMenuHandler (const NoxMainMenuHandler&) = delete;
    NoxMainMenuHandler& operator= (const NoxMainMenuHandler&) = delete;
};
