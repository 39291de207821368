using System;
using System.IO;
using Corvane.CaddisTools.Shared.UnmanagedWrappers;
using NUnit.Framework;

/// <summary>The settings that the library reads once, in the temporary folder of scripts/in-sandbox.</summary>
[SetUpFixture]
public class Deployment
{
    public static string PathOf(string name) =>
        Path.Combine(Path.GetDirectoryName(Environment.GetEnvironmentVariable("RAVELIN_REGISTRY")), name);

    /// <summary>The message of what the action throws, which must be of exactly that class.</summary>
    public static string MessageOf<T>(TestDelegate action) where T : Exception => Assert.Throws<T>(action).Message;

    public static string TextAt(ManagedMetaObject tree, string path)
    {
        string text;
        Assert.That(tree.GetValue(path, out text), path);
        return text;
    }

    [SetUp]
    public void Configure()
    {
        Assert.NotNull(Environment.GetEnvironmentVariable("RAVELIN_REGISTRY"), "Run these through CTest.");
        File.WriteAllText(PathOf("key"), "RavelinTestKey\n");
        File.WriteAllText(PathOf("phrases"), "Greeting,Gr&#252;&#223;e\nOdd,a\0b\n");
        ManagedConfiguration.SetValue("PhraseBookPath", PathOf("phrases"));
        ManagedConfiguration.SetValue("ExternalCalls.CompressData", true);
        ManagedConfiguration.SetValue("ExternalCalls/EncryptData", true);
        ManagedConfiguration.SetValue("DBServer", "ravelin");
        ManagedConfiguration.SetValue("DBUID", "APP");
        ManagedConfiguration.SetValue("DBPWD", "not-a-secret");
        ManagedConfiguration.SetValue("Stored Proc Conversion", "UTF8");
    }
}
