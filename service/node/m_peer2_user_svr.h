#pragma once
// The user-server client with its request queue (filled in with the user-server client).

class MPeer2UserSvr {
 public:
  MPeer2UserSvr() = default;
  virtual ~MPeer2UserSvr() = default;
  MPeer2UserSvr(const MPeer2UserSvr&) = delete;
  MPeer2UserSvr& operator=(const MPeer2UserSvr&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static MPeer2UserSvr* GetInstance();
};

// The instance every part of the service uses; set by start-up.
extern MPeer2UserSvr* g_peer2UserSvr;
