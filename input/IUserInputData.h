#pragma once
// The common view of one pointer interaction (a finger, a mouse event or a
// multi-touch gesture) that input listeners receive.
#include <string>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace game {

class IUserInputData {
public:
    virtual ~IUserInputData() = default;

    // The event name, from TouchInput or MouseInput.
    virtual const std::string& type() const = 0;
    virtual void SetType(std::string type) = 0;
    // What the 2D and 3D hit tests found under the pointer; empty if nothing.
    virtual engine::ObjectRef target2D() const = 0;
    virtual void SetTarget2D(engine::ObjectRef target) = 0;
    virtual engine::ObjectRef target3D() const = 0;
    virtual void SetTarget3D(engine::ObjectRef target) = 0;
    // Game clock when the record was created.
    virtual float time() const = 0;
    virtual void SetTime(float time) = 0;

    virtual engine::Vector2 GetDirection() const = 0;
    virtual engine::Vector2 GetWorldDirection() const = 0;
    virtual engine::Vector2 GetWorldPosition() const = 0;
    virtual engine::Vector2 GetPreLastWorldPosition() const = 0;
    virtual engine::Vector2 GetLastPosition() const = 0;
    virtual engine::Vector2 GetPreLastPosition() const = 0;
};

}  // namespace game
