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

// The part every record has in common: its name, its hit targets and the
// game clock at its creation.
class UserInputRecord : public IUserInputData {
public:
    UserInputRecord();

    const std::string& type() const override { return type_; }
    void SetType(std::string type) override { type_ = std::move(type); }
    engine::ObjectRef target2D() const override { return target2D_; }
    void SetTarget2D(engine::ObjectRef target) override { target2D_ = target; }
    engine::ObjectRef target3D() const override { return target3D_; }
    void SetTarget3D(engine::ObjectRef target) override { target3D_ = target; }
    float time() const override { return time_; }
    void SetTime(float time) override { time_ = time; }

protected:
    std::string type_;
    float time_ = 0;
    engine::ObjectRef target2D_;
    engine::ObjectRef target3D_;
};

}  // namespace game
