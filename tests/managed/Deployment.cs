using System;
using System.IO;
using System.Linq;
using System.Xml;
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

    /// <summary>
    /// The exceptions that the assembly's XML documentation names for a method, given without its namespace, as in
    /// "ManagedCrypto.Decrypt(System.String,System.String@)".
    /// </summary>
    public static string[] DocumentedExceptions(string method)
    {
        var documentation = new XmlDocument();
        documentation.Load(Path.ChangeExtension(typeof(ManagedMetaObject).Assembly.Location, ".xml"));
        string id = "M:" + typeof(ManagedMetaObject).Namespace + "." + method;
        XmlNode member = documentation.SelectSingleNode("/doc/members/member[@name='" + id + "']");
        Assert.NotNull(member, "the documentation of " + method);
        return member.SelectNodes("exception/@cref").Cast<XmlNode>().Select(cref => cref.Value.Substring(2)).ToArray();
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
