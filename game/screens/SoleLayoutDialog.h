#pragma once

#include "screens/LayoutDialog.h"

#include <new>

namespace game {

/// A layout dialog of which one at most is open: `Derived` names its layout file in
/// `kLayoutFile`; `open` makes and shows it unless one is open, and the instance is forgotten
/// when the dialog goes.
template <class Derived>
class SoleLayoutDialog : public LayoutDialog {
public:
    /// Opens the dialog; null (nothing opened) while one is open or when its layout gives no panel.
    static Derived* open()
    {
        if (live() != nullptr) return nullptr;
        auto* dialog = new (std::nothrow) Derived();
        if (dialog == nullptr || !dialog->initWithLayout(Derived::kLayoutFile)) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        live() = dialog;
        dialog->show();
        return dialog;
    }
    /// The open dialog, or null.
    static Derived* getInstance() { return live(); }

    ~SoleLayoutDialog() override
    {
        if (live() == this) live() = nullptr;
    }

protected:
    SoleLayoutDialog() = default;

private:
    static Derived*& live()
    {
        static Derived* instance = nullptr;
        return instance;
    }
};

}  // namespace game
