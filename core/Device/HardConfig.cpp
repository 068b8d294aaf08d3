/*
 * Builds and looks up the configured block tree. The constructor clamps the counts and creates
 * every block with the same shape, so SilosPerMB and TITPerSilos read them from block 0 and its
 * suspension 0. Each lookup returns nullptr for an index out of range, which lets callers such as
 * GetAirTIT chain the steps and stop at the first missing one.
 */
#include "core/Device/HardConfig.h"

#include <algorithm>

THardConfig::THardConfig(int mbCount, int silosPerMB, int titPerSilos)
{
    // For example, counts (300, 0, 9) become (256, 1, 6).
    mbCount = std::clamp(mbCount, kMinMBCount, kMaxMBCount);
    silosPerMB = std::clamp(silosPerMB, kMinSilosPerMB, kMaxSilosPerMB);
    titPerSilos = std::clamp(titPerSilos, kMinTITPerSilos, kMaxTITPerSilos);
    mbs_.reserve(static_cast<size_t>(mbCount));
    for (int addr = 0; addr < mbCount; ++addr)
        mbs_.push_back(std::make_unique<TMB>(addr, silosPerMB, titPerSilos));
}

int THardConfig::SilosPerMB() const
{
    const TMB* mb = GetMB(0);
    return mb ? mb->SilosCount() : 0;
}

int THardConfig::TITPerSilos() const
{
    const TMB* mb = GetMB(0);
    const TSilos* silos = mb ? mb->GetSilos(0) : nullptr;
    return silos ? silos->TITCount() : 0;
}

TMB* THardConfig::GetMB(int index) const
{
    if (index < 0 || index >= MBCount())
        return nullptr;
    return mbs_[static_cast<size_t>(index)].get();
}

// This is a linear scan that compares each block's Addr(), not its position, so it finds the first
// match.
int THardConfig::IndexOfMB(int address) const
{
    for (int i = 0; i < MBCount(); ++i) {
        if (mbs_[static_cast<size_t>(i)]->Addr() == address)
            return i;
    }
    return -1;
}

TTIT* THardConfig::GetAirTIT() const
{
    // The Air* fields default to -1, so an unset position gives nullptr at the first step.
    const TMB* mb = GetMB(AirMB);
    const TSilos* silos = mb ? mb->GetSilos(AirSilos) : nullptr;
    return silos ? silos->GetTIT(AirTIT) : nullptr;
}

void THardConfig::ClearReadings() const
{
    for (const auto& mb : mbs_)
        for (int s = 0; s < mb->SilosCount(); ++s) {
            const TSilos* silos = mb->GetSilos(s);
            for (int t = 0; t < silos->TITCount(); ++t)
                silos->GetTIT(t)->ClearPoints();
        }
}
