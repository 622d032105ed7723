#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ApplicationModel.h"
#include "model/UserDataModel.h"
#include "prefs/Prefs.h"

// A fresh in-memory preference store and profile, and a food catalogue of `foods` entries.
struct ProfileFixture : ::testing::Test {
  ff::Prefs& prefs = ff::Prefs::Default();

  void SetUp() override {
    prefs.OpenInMemory();
    prefs.DeleteAll();
    Restart();
    SetFoods(40);
  }
  void TearDown() override {
    UserDataModel::ResetInstance();
    ApplicationModel::userData = nullptr;
  }
  // A new launch: the profile is read again from the store, run-time state starts over.
  UserDataModel& Restart() {
    UserDataModel::ResetInstance();
    ApplicationModel::userData = &UserDataModel::Instance();
    ApplicationModel::lastInstanceFoodListIndex = 0;
    return *ApplicationModel::userData;
  }
  UserDataModel& User() { return *ApplicationModel::userData; }
  static void SetFoods(int count) {
    ApplicationModel::foodList.clear();
    for (int i = 0; i < count; ++i) ApplicationModel::foodList.push_back(i == 0 ? "Bread" : "Food" + std::to_string(i));
  }
};
