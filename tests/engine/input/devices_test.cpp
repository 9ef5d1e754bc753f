/*
 * Checks how controllers are listed, numbered, named and removed. Injected events wait in a queue
 * until step() runs the input phase, while the deliver calls act at once, so a test picks its form
 * by whether the timing matters. A device listener added in the set-up writes each arrival and
 * departure to a shared list of strings, which the tests compare with the engine's own device
 * list. The descriptor, such as "Joystick 1", is given by the engine, whereas the instance id
 * comes from the test or from SDL.
 */
#include <gtest/gtest.h>

#include "fixture.h"

namespace inputtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Devices : public InputTest {
 protected:
  // The base set-up comes first because it resets the input state that this listener is then added
  // to.
  void SetUp() override {
    InputTest::SetUp();
    input::addDeviceListener([this](DeviceEvent& e) {
      events.push_back((e.phase == DevicePhase::added ? "added " : "removed ") + e.device.descriptor + " " +
                       e.device.displayName);
    });
  }
  static InputDevice pad(long id, const char* name, ControllerType type = ControllerType::unknown) {
    InputDevice d;
    d.instanceId = id;
    d.displayName = name;
    d.controllerType = type;
    return d;
  }
  // Keeps the order of the engine's list, so the tests can check positions as well as numbers.
  std::vector<std::string> descriptors() {
    std::vector<std::string> out;
    for (auto& d : input::devices()) out.push_back(d.descriptor + " " + d.displayName);
    return out;
  }
  std::vector<std::string> events;
};

TEST_F(Devices, PlugAndUnplugKeepNumbersAndReuseTheLowestFree) {
  input::injectDevice(DevicePhase::added, pad(10, "Xbox Controller", ControllerType::xboxOne));
  input::injectDevice(DevicePhase::added, pad(11, "PS4 Controller", ControllerType::ps4));
  EXPECT_THAT(input::devices(), IsEmpty()) << "devices arrive at the input phase";
  step();
  EXPECT_THAT(descriptors(), ElementsAre("Joystick 1 Xbox Controller", "Joystick 2 PS4 Controller"));

  // Only the id identifies the pad here; its name is blank. The event is still expected to read
  // "Xbox Controller", so it must describe the listed device and not the one passed in.
  input::injectDevice(DevicePhase::removed, pad(10, ""));
  step();
  EXPECT_THAT(descriptors(), ElementsAre("Joystick 2 PS4 Controller"));
  input::injectDevice(DevicePhase::added, pad(12, "Pro Controller", ControllerType::switchPro));
  step();
  // The new pad takes the freed number 1 but goes to the end of the list, so list order is order
  // of arrival, not of number. The pad that stayed keeps number 2.
  EXPECT_THAT(descriptors(), ElementsAre("Joystick 2 PS4 Controller", "Joystick 1 Pro Controller"));
  EXPECT_THAT(events, ElementsAre("added Joystick 1 Xbox Controller", "added Joystick 2 PS4 Controller",
                                  "removed Joystick 1 Xbox Controller", "added Joystick 1 Pro Controller"));

  // The family comes from the type, not the name.
  ASSERT_NE(input::findDevice("Joystick 2"), nullptr);
  EXPECT_TRUE(input::findDevice("Joystick 2")->isSony());
  EXPECT_FALSE(input::findDevice("Joystick 1")->isSony());
  // This pad is never plugged in; the check needs only its type, and its name says nothing about
  // the maker.
  EXPECT_TRUE(pad(1, "Wireless Controller", ControllerType::ps5).isSony());
  EXPECT_EQ(input::controllerTypeFromSdl(SDL_CONTROLLER_TYPE_PS4), ControllerType::ps4);
  EXPECT_EQ(input::controllerTypeFromSdl(SDL_CONTROLLER_TYPE_PS3), ControllerType::ps3);
  EXPECT_EQ(input::controllerTypeFromSdl(SDL_CONTROLLER_TYPE_XBOX360), ControllerType::xbox360);
  EXPECT_EQ(input::controllerTypeFromSdl(999), ControllerType::unknown);
}

TEST_F(Devices, RemovalByDescriptorMadeUpIdsAndUnknownDevices) {
  // A negative id and an empty name are both filled in, and the returned copy tells the caller
  // what was chosen.
  InputDevice listed = input::deliverDevice(DevicePhase::added, pad(-1, ""));
  EXPECT_GE(listed.instanceId, 0);
  EXPECT_EQ(listed.displayName, "Controller");
  // The same instance twice is one device.
  input::deliverDevice(DevicePhase::added, pad(listed.instanceId, "again"));
  EXPECT_EQ(input::devices().size(), 1u);

  InputDevice byName;
  // The id is left unset, so the descriptor alone has to find the device.
  byName.descriptor = "Joystick 1";
  input::deliverDevice(DevicePhase::removed, byName);
  EXPECT_THAT(input::devices(), IsEmpty());

  input::deliverDevice(DevicePhase::removed, pad(99, ""));
  EXPECT_TRUE(log::contains("no device 99"));
  // One arrival and one departure: neither the repeated plug-in nor the removal of an unknown id
  // reached the listener.
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(Devices, UnpluggingReleasesHeldButtonsAndCentresAxesFirst) {
  input::deliverDevice(DevicePhase::added, pad(5, "Pad"));
  std::vector<std::string> order;
  input::addKeyListener([&](KeyEvent& e) {
    order.push_back(e.keyName + (e.phase == KeyPhase::down ? " down" : " up"));
    return false;
  });
  input::addAxisListener([&](AxisEvent& e) {
    // The value is written as a whole number of hundredths, so a centred axis reads 0 and full
    // deflection 100.
    order.push_back(e.descriptor + " " + std::to_string(int(e.value * 100)));
    return false;
  });
  input::addDeviceListener([&](DeviceEvent& e) {
    order.push_back(std::string("device ") + (e.phase == DevicePhase::added ? "added" : "removed"));
  });
  auto btn = [](Uint32 type, int b) {
    SDL_Event ev = sdlEvent(type);
    ev.cbutton.which = 5;
    ev.cbutton.button = static_cast<Uint8>(b);
    return ev;
  };
  SDL_Event stick = sdlEvent(SDL_CONTROLLERAXISMOTION);
  stick.caxis.which = 5;
  stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  stick.caxis.value = 32767;
  input::deliverSdlEvent(btn(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
  input::deliverSdlEvent(btn(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B));
  // B is already up before the unplugging, so only A is still held and only A may get a release.
  input::deliverSdlEvent(btn(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B));
  input::deliverSdlEvent(stick);
  // Forgets the presses and the stick movement, leaving just what the unplugging causes.
  order.clear();

  SDL_Event gone = sdlEvent(SDL_CONTROLLERDEVICEREMOVED);
  // For a removal SDL puts the instance id in this field; for an arrival it is an index into the
  // attached devices.
  gone.cdevice.which = 5;
  input::deliverSdlEvent(gone);
  // The releases come first so that listeners hear them while the pad still has its number: A goes
  // up, axis 1 returns to 0, then the device goes.
  EXPECT_THAT(order, ElementsAre("buttonA up", "Joystick 1: Axis 1 0", "device removed"));
  EXPECT_THAT(input::devices(), IsEmpty());
}

// Opening a pad needs SDL's controller subsystem, which is not running here. The event must leave
// the list alone, raise no device event and explain itself in the log.
TEST_F(Devices, SdlPlugInWithoutTheControllerSubsystemOnlyLogs) {
  SDL_Event added = sdlEvent(SDL_CONTROLLERDEVICEADDED);
  added.cdevice.which = 0;
  input::injectSdlEvent(added);
  step();
  EXPECT_THAT(input::devices(), IsEmpty());
  EXPECT_THAT(events, IsEmpty());
  EXPECT_TRUE(log::contains("controller subsystem is down"));
}

}  // namespace
}  // namespace inputtest
