#include "ui/WindowRegistry.h"

WindowRegistry& windowRegistry()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::setMainWindow(QWidget* mainWindow)
{
    mainWindow_ = mainWindow;
}

WindowRegistry::Slot* WindowRegistry::live(std::type_index type)
{
    auto it = slots_.find(type);
    if (it == slots_.end())
        return nullptr;
    // A widget that died with its parent (a closed main window in a test) is gone: the next
    // use creates a new one.
    if (it->second.isObject && it->second.object.isNull()) {
        slots_.erase(it);
        return nullptr;
    }
    return &it->second;
}

const WindowRegistry::Slot* WindowRegistry::live(std::type_index type) const
{
    return const_cast<WindowRegistry*>(this)->live(type);
}

void WindowRegistry::clear()
{
    auto slots = std::move(slots_);
    slots_.clear();
    for (auto& [type, slot] : slots) {
        if (slot.object && !slot.owned)
            delete slot.object.data();
    }
    slots.clear();   // runs the owners' deleters
}
