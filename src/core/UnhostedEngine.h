#pragma once

// Base of the engines: objects that are never handed to a host, have no buses
// and are driven only through their own operations. reset() returns an engine
// to its state before the first block; an engine with nothing to reset keeps
// this empty body. A plain class, so the engines need none of the framework's
// plug-in or GUI modules.
class UnhostedEngine
{
public:
    UnhostedEngine() = default;
    virtual ~UnhostedEngine() = default;

    virtual void reset() {}

    UnhostedEngine (const UnhostedEngine&) = delete;
    UnhostedEngine& operator= (const UnhostedEngine&) = delete;
};
