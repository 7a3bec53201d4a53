#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>

// The one instance of every secondary window, report window and work page of the program.
// A window is created on first use (the program creates them all at start, in its fixed
// order: app/WindowTable.cpp) and then kept with its controls, fields and rows for the life
// of the program. The global names (FormProceso(), FormRegistroPlanilla(), ...) are thin
// accessors into it, and free procedures find their page here: a page or window that a test
// builds on its own is never the target of another's procedure.
class WindowRegistry {
public:
    // The main window: every dialog and main-window-like window created after this is its
    // child window, so that it stays above it and dies with it.
    void setMainWindow(QWidget* mainWindow);
    QWidget* mainWindow() const { return mainWindow_; }

    // The one instance of T, created on first use. Dialogs and windows are children of the
    // main window; pages are created without a parent (their page control takes them);
    // report windows that are no widgets are owned by the registry.
    template <class T>
    T& instance();

    // The instance of T when it exists, else null.
    template <class T>
    T* find() const;

    // Destroys every instance still alive (end of program, end of a test run).
    void clear();

private:
    struct Slot {
        QPointer<QObject> object;     // widgets and other QObjects
        std::shared_ptr<void> owned;  // what the registry owns (no parent)
        void* raw = nullptr;
        bool isObject = false;        // alive only while object is
    };
    Slot* live(std::type_index type);
    const Slot* live(std::type_index type) const;

    QPointer<QWidget> mainWindow_;
    std::map<std::type_index, Slot> slots_;
};

WindowRegistry& windowRegistry();

template <class T>
T* WindowRegistry::find() const
{
    const Slot* slot = live(std::type_index(typeid(T)));
    return slot ? static_cast<T*>(slot->raw) : nullptr;
}

template <class T>
T& WindowRegistry::instance()
{
    if (T* existing = find<T>())
        return *existing;
    Slot slot;
    if constexpr (std::is_base_of_v<QDialog, T> || std::is_base_of_v<QMainWindow, T>) {
        T* window = new T(mainWindow_.data());
        slot.object = window;
        slot.raw = window;
        slot.isObject = true;
    } else if constexpr (std::is_base_of_v<QObject, T>) {
        T* object = new T();
        slot.object = object;
        slot.raw = object;
        slot.isObject = true;
        // Parentless until a page control takes it; the registry deletes it when no one did.
        slot.owned = std::shared_ptr<void>(nullptr, [p = QPointer<QObject>(object)](void*) {
            if (p && !p->parent())
                delete p.data();
        });
    } else {
        auto owned = std::make_shared<T>();
        slot.raw = owned.get();
        slot.owned = owned;
    }
    T* result = static_cast<T*>(slot.raw);
    slots_[std::type_index(typeid(T))] = std::move(slot);
    return *result;
}
