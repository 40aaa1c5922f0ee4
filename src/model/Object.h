#pragma once

/** Marks a model object that views may hold and inspect by dynamic type. */
class Object
{
public:
    virtual ~Object() = default;
};
